// What a terminating signal leaves behind. Files that the programs write
// come into being as temporary files (see replace.h); the host layer
// registers each one here while it exists under its temporary name, and
// SIGINT, SIGTERM and SIGHUP remove them before the process ends with
// 128 + the signal's number. Files already renamed into place are never
// touched, so a signal never cuts a file that replaced another.
//
// Only the host layer installs signal handlers.
#pragma once

namespace kv::platform {

// Installs the handlers for SIGINT, SIGTERM and SIGHUP.
void installSignalCleanup();

// The registry of this process's temporary files (host paths). Both calls
// keep the signals blocked while they change it, so the handler sees it
// whole, and may be made from several threads. Paths longer than the registry holds are not
// registered (the next run removes what is left).
void registerTemporary(const char* hostPath);
void forgetTemporary(const char* hostPath);

// Test support: a function called before each step of the real file system
// that changes a file (create, write, sync, close, link, rename, remove,
// directory sync), with the step's name and path. The programs never set
// one; a test program sets it to stop a run dead at a chosen step.
using StepHook = void (*)(const char* step, const char* path);
void setStepHook(StepHook hook);
// Calls the hook, when one is set.
void beforeStep(const char* step, const char* path);

}  // namespace kv::platform
