#include "platform/web/WebStorage.h"

#include <emscripten.h>

namespace {

// IndexedDB may be missing (some private windows) or refuse; the game then runs on with the
// folder in memory only, and the page says the tables will not last.
EM_JS(void, MountKept, (const char* where), {
    var path = UTF8ToString(where);
    var storage = {saves: 0, busy: false, again: false, error: ""};
    Module.yrStorage = storage;
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        storage.ready = Promise.resolve("cannot keep " + path + " in the browser's storage: " + e);
        return;
    }
    storage.ready = new Promise(function (resolve) {
        FS.syncfs(true, function (err) {
            resolve(err ? "the kept scores could not be read from the browser's storage: " + err : "");
        });
    });
    storage.save = function () {
        if (storage.busy) {
            storage.again = true;
            return;
        }
        storage.busy = true;
        FS.syncfs(false, function (err) {
            storage.busy = false;
            storage.error = err ? String(err) : "";
            storage.saves += 1;
            if (storage.again) {
                storage.again = false;
                storage.save();
            }
        });
    };
});

EM_JS(void, SaveKept, (), {
    if (Module.yrStorage && Module.yrStorage.save) Module.yrStorage.save();
});

EM_JS(void, ScoresChanged, (), {
    setTimeout(function () {
        if (Module.yrOnScores) Module.yrOnScores();
    }, 0);
});

} // namespace

namespace yr::web {

void KeepFolder(const char* path) { MountKept(path); }
void SaveKeptFolder() { SaveKept(); }
void TellPageScoresChanged() { ScoresChanged(); }

} // namespace yr::web
