// window.vtl: the page's side of the native bridge. Each call posts
// {id, uuid, data} to the runtime and returns a promise that the answer
// carrying the same uuid settles.
(function () {
  'use strict';

  function makeUuid() {
    return 'xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx'.replace(/[xy]/g, function (c) {
      var r = Math.floor(Math.random() * 16);
      return (c === 'x' ? r : (r & 3) | 8).toString(16);
    });
  }

  // One listener serves every pending call and finds the call by the
  // answer's uuid: a listener per call would make each answer run them all.
  var pending = new Map();
  var listeningTo = null;

  function settle(message) {
    var answer = message.data;
    if (answer === null || typeof answer !== 'object') {
      return;
    }
    var waiting = pending.get(answer.uuid);
    if (waiting === undefined) {
      return;
    }
    pending.delete(answer.uuid);
    if (answer.success) {
      waiting.resolve(answer.result);
    } else {
      waiting.reject(answer.result);
    }
  }

  // WebView2 raises a frame's messages on that frame, never where the runtime
  // listens: a call from an iframe would wait for ever, so it fails at once.
  var topDocumentOnly = "window.vtl works in the app's top document only";

  function call(funcID, args) {
    if (window.top !== window) {
      return Promise.reject(topDocumentOnly);
    }
    var uuid = makeUuid();
    return new Promise(function (resolve, reject) {
      var webview = window.chrome.webview;
      if (listeningTo !== webview) {
        webview.addEventListener('message', settle);
        listeningTo = webview;
      }
      pending.set(uuid, { resolve: resolve, reject: reject });
      try {
        webview.postMessage({ id: funcID, uuid: uuid, data: args });
      } catch (error) {
        // Arguments that cannot be posted reject the call; nothing waits.
        pending.delete(uuid);
        throw error;
      }
    });
  }

  // Functions that take an argument object pass it on unchanged; the others
  // send an empty one.
  function withArgs(id) {
    return function (args) {
      return window.vtl.call(id, args);
    };
  }
  function withoutArgs(id) {
    return function () {
      return window.vtl.call(id, {});
    };
  }

  window.vtl = {
    call: call,
    hello: function () {
      return this.call(10001, {});
    },
    isRuntime: function () {
      return this.call(10002, {});
    },
    dialogs: {
      openFile: withArgs(20001),
      saveFile: withArgs(20002),
      selFolder: withArgs(20003)
    },
    files: {
      fileExists: withArgs(30001),
      deleteFile: withArgs(30002),
      writeTextFile: withArgs(30003),
      extractFile: withArgs(30004),
      readTextFile: withArgs(30101),
      readBinaryFile: withArgs(30102),
      copyFile: withArgs(30103),
      moveFile: withArgs(30104),
      getInfo: withArgs(30105)
    },
    folders: {
      dirExists: withArgs(40001),
      deleteDir: withArgs(40002),
      getTempDir: withoutArgs(40003),
      getUserDocumentsDir: withoutArgs(40004),
      getUserDesktopDir: withoutArgs(40005),
      getAppExecutableDir: withoutArgs(40006),
      getAppDataDir: withoutArgs(40007),
      list: withArgs(40101),
      create: withArgs(40102)
    },
    app: {
      close: withoutArgs(50001),
      inFullscreen: withoutArgs(50002),
      enterFullscreen: withoutArgs(50003),
      exitFullscreen: withoutArgs(50004),
      getArgs: withoutArgs(50005),
      getPlatform: withoutArgs(50101)
    },
    window: {
      getStyle: withoutArgs(60001),
      setStyle: withArgs(60002),
      getState: withoutArgs(60003),
      setState: withArgs(60004),
      getTitle: withoutArgs(60005),
      setTitle: withArgs(60006),
      getZoom: withoutArgs(60007),
      setZoom: withArgs(60008),
      getSize: withoutArgs(60009),
      setSize: withArgs(60010)
    },
    shell: {
      execute: withArgs(70001),
      explore: withArgs(70002),
      command: withArgs(70003),
      windows: withoutArgs(70004)
    },
    themes: {
      getTheme: withoutArgs(80001),
      getThemes: withoutArgs(80002),
      setTheme: withArgs(80003)
    },
    base64: {
      decodeToFile: withArgs(90001)
    },
    system: {
      logoff: withoutArgs(11001),
      reboot: withoutArgs(11002),
      shutdown: withoutArgs(11003),
      notification: withArgs(11004)
    },
    mainMenu: {
      setItems: withArgs(12001),
      updateItem: withArgs(12002)
    },
    registry: {
      writeValue: withArgs(13001),
      readValue: withArgs(13002),
      valueExist: withArgs(13003),
      deleteValue: withArgs(13004),
      keyExist: withArgs(13005),
      deleteKey: withArgs(13006)
    },
    trayMenu: {
      showIcon: withoutArgs(14001),
      hideIcon: withoutArgs(14002),
      setItems: withArgs(14003),
      updateItem: withArgs(14004)
    },
    // The runtime looks these up each time it fires, so a page replaces one
    // by assigning to it.
    events: {
      onCloseQuery: function () {
        window.vtl.app.close();
      },
      onMainMenuItemClick: function (itemId) {},
      onTrayMenuItemClick: function (itemId) {},
      onTrayIconClick: function () {},
      onNotificationClick: function (notifName) {}
    }
  };
})();
