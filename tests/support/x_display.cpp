/*
 * Starts a virtual X server and window managers as child processes, and drives windows on that
 * server as an outside client. The free functions each open a short-lived connection by display
 * name, except those that press, click or activate, which run xdotool through the shell. A window
 * travels between them as the bare id that the title search returns, so any call may meet a window
 * that has gone and then gives an empty or zero result, or false. The objects instead hold a
 * process or a connection for as long as they live. They need the display up before they are built
 * and should be destroyed before it.
 */
#include "support/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <thread>

namespace kelvarin::testing {

namespace {

// Lets the connection close on every return path. unique_ptr does not call its deleter on null, so
// a connection that failed to open needs no check here.
struct CloseDisplay {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayHandle = std::unique_ptr<Display, CloseDisplay>;

// A window can vanish between two requests about it (the game's renderer
// makes its window anew as it starts): such a request fails, and the tests
// go on, where Xlib's own handler would end the test program.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Xlib keeps one error handler for the whole process, so it is set before each connection is
// opened and no request runs under the default one. The result is null when the server cannot be
// reached, and the caller owns the connection.
Display* OpenDisplay(const std::string& name) {
  XSetErrorHandler(IgnoreXError);
  return XOpenDisplay(name.c_str());
}

// Reads the display number Xvfb writes when it is ready for clients.
std::string ReadDisplayNumber(int fd) {
  // Reads byte by byte up to the newline: "99\n" gives "99". The result is empty when the server
  // exits without writing, since the pipe then reports its end, or when nothing comes for ten
  // seconds.
  std::string number;
  pollfd ready{fd, POLLIN, 0};
  char c = 0;
  while (poll(&ready, 1, 10000) > 0 && read(fd, &c, 1) == 1 && c != '\n') number += c;
  return number;
}

// The title as WM_NAME holds it, whatever its encoding (SDL's message
// boxes write it as UTF-8).
std::string TitleOf(Display* display, Window window) {
  // Zeroed so that value is null if the request fails. nitems counts bytes for the usual 8-bit
  // text, and the string is copied out before Xlib's buffer is freed.
  XTextProperty name{};
  if (!XGetWMName(display, window, &name) || !name.value) return "";
  std::string title(reinterpret_cast<const char*>(name.value), name.nitems);
  XFree(name.value);
  return title;
}

// The window with the title under parent, at any depth: a window manager
// puts each window into a frame of its own.
std::optional<ShownWindow> FindUnder(Display* display, Window parent, const std::string& title) {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // Fails when parent has vanished since it was listed; that branch of the tree then counts as
  // holding no match.
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return {};
  std::optional<ShownWindow> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    // A child that is gone or not viewable is skipped with all its descendants, as nothing below
    // an unmapped window can be seen.
    if (!XGetWindowAttributes(display, children[i], &attributes) ||
        attributes.map_state != IsViewable)
      continue;
    // A match is returned with its own size, not that of a frame around it. Only a child without
    // the title is searched further, depth first, and the first match ends the loops at every
    // level.
    if (TitleOf(display, children[i]) == title)
      found = ShownWindow{children[i], attributes.width, attributes.height};
    else
      found = FindUnder(display, children[i], title);
  }
  // Xlib gives a null list for a window without children, and XFree must not be handed that.
  if (children) XFree(children);
  return found;
}

std::optional<ShownWindow> FindWindow(Display* display, const std::string& title) {
  return FindUnder(display, DefaultRootWindow(display), title);
}

// What a window manager must do for windows to show and change at all.
void Grant(Display* x, const XEvent& event) {
  // While a client holds the redirect on the root window, the server turns other clients' map and
  // configure calls into requests and does nothing itself. Unless they are repeated here, the
  // window never appears or changes.
  if (event.type == MapRequest) XMapWindow(x, event.xmaprequest.window);
  if (event.type != ConfigureRequest) return;
  const XConfigureRequestEvent& request = event.xconfigurerequest;
  XWindowChanges changes{};
  changes.x = request.x;
  changes.y = request.y;
  changes.width = request.width;
  changes.height = request.height;
  changes.border_width = request.border_width;
  changes.sibling = request.above;
  changes.stack_mode = request.detail;
  // value_mask names the fields the window really asked for, so the others copied into changes
  // have no effect.
  XConfigureWindow(x, request.window, static_cast<unsigned>(request.value_mask), &changes);
}

}  // namespace

PrivateDisplay::PrivateDisplay(const std::string& screen) {
  int ready[2];
  if (pipe(ready) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    // The write end keeps its number across exec, so the server can be told it as text.
    const std::string fd = std::to_string(ready[1]);
    // -noreset: the server stays up between clients rather than starting
    // anew when the last one leaves, which refuses a test's next window
    // for as long as that takes.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    // Reached only when exec fails. _exit skips the exit handlers and the stdio buffers copied
    // from the test program, which would otherwise run or be written twice.
    _exit(127);
  }
  // The parent must drop its own write end first. While it stayed open, the pipe would never
  // report its end, and a server that failed to start would cost the full wait.
  close(ready[1]);
  const std::string number = ReadDisplayNumber(ready[0]);
  close(ready[0]);
  if (!number.empty()) name_ = ":" + number;
}

PrivateDisplay::~PrivateDisplay() {
  // kill treats 0 and -1 as a whole process group and as every process it may signal, so a failed
  // pipe or fork must stop here.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Collects the child so that no zombie is left and the server has ended before the test goes on.
  waitpid(pid_, nullptr, 0);
}

bool DisplayAnswers(const std::string& display) {
  return DisplayHandle(OpenDisplay(display)) != nullptr;
}

std::optional<ShownWindow> WaitForWindow(const std::string& display, const std::string& title,
                                         std::chrono::milliseconds timeout) {
  const DisplayHandle x(OpenDisplay(display));
  if (!x) return {};
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The search comes before the clock is read, so even a zero timeout looks once.
    if (auto found = FindWindow(x.get(), title)) return found;
    if (std::chrono::steady_clock::now() > end) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

ShownWindow WindowNow(const std::string& display, unsigned long id) {
  const DisplayHandle x(OpenDisplay(display));
  XWindowAttributes attributes{};
  if (!x || !XGetWindowAttributes(x.get(), id, &attributes)) return {};
  return {id, attributes.width, attributes.height};
}

std::vector<unsigned long> WindowIcon(const std::string& display, unsigned long id) {
  const DisplayHandle x(OpenDisplay(display));
  if (!x) return {};
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom icon = XInternAtom(x.get(), "_NET_WM_ICON", False);
  if (XGetWindowProperty(x.get(), id, icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) != Success ||
      !data)
    return {};
  // Xlib hands 32-bit items over as longs.
  const auto* items = reinterpret_cast<const unsigned long*>(data);
  // Only 32-bit items are laid out as longs; with any other format the count becomes 0 and the
  // result is empty. The values are copied before data is freed.
  std::vector<unsigned long> values(items, items + (format == 32 ? count : 0));
  XFree(data);
  return values;
}

std::vector<std::uint32_t> WindowPixels(const std::string& display, unsigned long id) {
  const DisplayHandle x(OpenDisplay(display));
  XWindowAttributes attributes{};
  if (!x || !XGetWindowAttributes(x.get(), id, &attributes)) return {};
  XImage* image =
      XGetImage(x.get(), id, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  // XGetImage fails for a window partly off the screen or not viewable. The ignored X error then
  // leaves a null image.
  if (!image) return {};
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(attributes.width) * attributes.height);
  for (int y = 0; y < attributes.height; ++y)
    for (int px = 0; px < attributes.width;
         ++px)  // the private display's 24-bit TrueColor: 0xRRGGBB
      pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, px, y) & 0xffffff));
  XDestroyImage(image);
  return pixels;
}

bool PressKeys(const std::string& display, unsigned long id, const std::string& keys) {
  const std::string window = std::to_string(id);
  // A DISPLAY= prefix holds for one command only, hence its repetition after &&. The keys are sent
  // only if the focus call succeeded, and names separated by spaces are pressed one after another.
  const std::string command = "DISPLAY=" + display + " xdotool windowfocus --sync " + window +
                              " && DISPLAY=" + display + " xdotool key " + keys;
  return std::system(command.c_str()) == 0;
}

bool ClickAt(const std::string& display, unsigned long id, int x, int y, int button) {
  const std::string command = "DISPLAY=" + display + " xdotool mousemove --window " +
                              std::to_string(id) + " " + std::to_string(x) + " " +
                              std::to_string(y) + " click " + std::to_string(button);
  return std::system(command.c_str()) == 0;
}

void AskToClose(const std::string& display, unsigned long id) {
  const DisplayHandle x(OpenDisplay(display));
  if (!x) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = id;
  event.xclient.message_type = XInternAtom(x.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  // For WM_PROTOCOLS the first item names the protocol and the second carries a time. The program
  // is asked and may answer in its own way, whereas destroying the window would bypass its closing
  // code.
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x.get(), id, False, NoEventMask, &event);
  XFlush(x.get());
}

bool Activate(const std::string& display, unsigned long id) {
  const std::string command =
      "DISPLAY=" + display + " xdotool windowactivate --sync " + std::to_string(id);
  return std::system(command.c_str()) == 0;
}

ScreenPlace PlaceOnScreen(const std::string& display, unsigned long id) {
  const DisplayHandle x(OpenDisplay(display));
  // Stays at (0, 0) when the display cannot be reached, which looks the same as a window in the
  // top-left corner.
  ScreenPlace place;
  Window child = 0;
  if (x)
    XTranslateCoordinates(x.get(), id, DefaultRootWindow(x.get()), 0, 0, &place.x, &place.y,
                          &child);
  return place;
}

WindowManager::WindowManager(const std::string& display) {
  pid_ = fork();
  if (pid_ == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    setenv("DISPLAY", display.c_str(), 1);
    execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Ready once it names itself on the root window.
  const DisplayHandle x(OpenDisplay(display));
  if (!x || pid_ < 0) return;
  const Atom check = XInternAtom(x.get(), "_NET_SUPPORTING_WM_CHECK", False);
  // Looks up to 200 times, 25 ms apart, so about five seconds. If openbox cannot be run, the
  // property does not appear and running_ stays false.
  for (int i = 0; i < 200 && !running_; ++i) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x.get(), DefaultRootWindow(x.get()), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        data) {
      running_ = count == 1;
      XFree(data);
    }
    if (!running_) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

WindowManager::~WindowManager() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

// The connection stays open for the object's life because the server destroys a client's windows
// when it disconnects.
OtherWindow::OtherWindow(const std::string& display, int x, int y, int w, int h) {
  Display* d = OpenDisplay(display);
  if (!d) return;
  display_ = d;
  id_ = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), 0, 0, WhitePixel(d, DefaultScreen(d)));
  XStoreName(d, id_, "another program");
  // Where it asks to be, whatever the window manager would choose.
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.x = x;
  hints.y = y;
  hints.width = w;
  hints.height = h;
  XSetWMNormalHints(d, id_, &hints);
  XMapWindow(d, id_);
  // Waits until the server has handled the requests, rather than leaving them in Xlib's buffer.
  // With a window manager present, the mapping itself may still come later.
  XSync(d, False);
}

OtherWindow::~OtherWindow() {
  if (!display_) return;
  XDestroyWindow(static_cast<Display*>(display_), id_);
  XCloseDisplay(static_cast<Display*>(display_));
}

WindowManagerSeat::WindowManagerSeat(const std::string& display) {
  Display* x = OpenDisplay(display);
  if (!x) return;
  // The server grants this mask on a window to one client at a time, so the seat cannot share a
  // display with a running window manager.
  XSelectInput(x, DefaultRootWindow(x), SubstructureRedirectMask);
  // Named on the root window, as a window manager names itself.
  const Window self = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
  XChangeProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False),
                  XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&self), 1);
  XSync(x, False);
  // Kept open on purpose: closing it would give up the redirect and destroy the window named on
  // the root.
  display_ = x;
}

WindowManagerSeat::~WindowManagerSeat() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

WindowManagerSeat::Fullscreen WindowManagerSeat::NextFullscreenRequest(
    std::chrono::milliseconds timeout) {
  auto* x = static_cast<Display*>(display_);
  if (!x) return Fullscreen::NotAsked;
  const Atom state = XInternAtom(x, "_NET_WM_STATE", False);
  const Atom fullscreen = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    XEvent event{};
    if (!XPending(x)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    XNextEvent(x, &event);
    // Done for each event before it is judged, since a window may have to be mapped before it asks
    // for fullscreen. Requests made between calls wait in the queue until the next one.
    Grant(x, event);
    const XClientMessageEvent& message = event.xclient;
    // The type is tested first because the union holds client message fields only for that event.
    // In the message, item 0 is the action, with 1 meaning add, and item 1 is the state.
    if (event.type == ClientMessage && message.message_type == state &&
        static_cast<Atom>(message.data.l[1]) == fullscreen)
      return message.data.l[0] == 1 ? Fullscreen::Enter : Fullscreen::Leave;
  }
  return Fullscreen::NotAsked;
}

}  // namespace kelvarin::testing
