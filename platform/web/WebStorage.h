#pragma once
// A folder of the browser's file system that outlives the page: kept in the browser's
// IndexedDB, read back in when the page opens and written out after every change. What the page
// needs to wait for and watch is on Module.yrStorage: `ready` (a promise that settles once the
// folder holds what was kept, with "" or what went wrong), `saves` (writes finished), `busy`,
// and `error` (the last write that failed, or "").
namespace yr::web {

// Mounts the kept folder at `path` (made if missing) and starts reading it back. Call once,
// before anything is written there.
void KeepFolder(const char* path);

// Writes the kept folder out to the browser's storage. A write that is asked for while one is
// under way follows it, so the last change is always the last one written.
void SaveKeptFolder();

// Tells the page, once the current script has finished, that the score tables changed.
void TellPageScoresChanged();

} // namespace yr::web
