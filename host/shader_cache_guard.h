#pragma once

#include <QString>

// The GL driver (Mesa, the software renderer too) keeps compiled shaders in a folder of the user's
// cache and maps its index file into memory: on a full file system the pages it writes through
// that mapping have no room, and the process dies with SIGBUS. Qt keeps program binaries there as
// well. Before the application object exists (the driver is loaded with the first window), both
// caches are turned off when their folder cannot be written or has too little room; the program
// then compiles its shaders at every start, which only costs time.
namespace ShaderCacheGuard {

// Room a cache folder must have. The driver's index alone is over a megabyte, and each compiled
// program adds to it.
inline constexpr qint64 kMinFreeBytes = 16 * 1024 * 1024;

// The folder the driver puts its cache in, from the environment as the driver reads it.
QString driverCacheFolder();

// True when `folder` (or, where it does not exist yet, the nearest folder above it) takes a new
// file and has at least kMinFreeBytes free.
bool usable(const QString &folder);

// Checks the driver's and Qt's cache folders and turns off the caches whose folder is unusable.
// A choice the user made in the environment is kept. Call before the application object.
void apply();

} // namespace ShaderCacheGuard
