// The harness under node works on the real files: each folder of the root
// is mounted as it is (NODEFS), and the game starts in the folder node was
// started in, so that paths on the command line and in the commands mean
// what they mean natively. (Node's own raw file system would do it too, but
// under Asyncify the game's fsync needs a mounted file system to look at.)
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  const fs = require('fs');
  for (const name of fs.readdirSync('/')) {
    const at = '/' + name;
    const found = fs.statSync(at, {throwIfNoEntry: false});
    if (name === 'dev' || name === 'proc' || !found || !found.isDirectory()) continue;
    if (!FS.analyzePath(at).exists) FS.mkdir(at);
    FS.mount(NODEFS, {root: at}, at);
  }
  FS.chdir(process.cwd());
});
