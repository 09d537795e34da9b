#pragma once

// The checkout's files (the sample back end's fixtures, a test's own QML, the source tree the
// layering check reads) are found at run time, never through a folder written into a compile
// line: that would make every object differ between two clones of the same commit, and none could
// come from another clone's compiler cache. CTest gives every test LUMO_SOURCE_DIR; a program run
// by hand from a build folder inside the checkout (build/bin/...) finds it on its own.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace SourceFolder {

// The folder the running program was built into (<build>/bin), also before the application object
// exists.
inline QString programDir()
{
    if (QCoreApplication::instance()) {
        return QCoreApplication::applicationDirPath();
    }
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

// The checkout: $LUMO_SOURCE_DIR, else the folder two above the program when it holds this file's
// tree. Ends the program saying what to set when neither is there.
inline QString checkout()
{
    const QString given = qEnvironmentVariable("LUMO_SOURCE_DIR");
    if (!given.isEmpty()) {
        if (!QFileInfo::exists(given + QStringLiteral("/tests/support/source_folder.h"))) {
            std::fprintf(stderr, "LUMO_SOURCE_DIR=%s is not a checkout of this project\n", qPrintable(given));
            std::exit(2);
        }
        return given;
    }
    const QString guess = QDir::cleanPath(programDir() + QStringLiteral("/../.."));
    if (QFileInfo::exists(guess + QStringLiteral("/tests/support/source_folder.h"))) {
        return guess;
    }
    std::fprintf(stderr,
        "LUMO_SOURCE_DIR is not set: run this program through ctest, or set LUMO_SOURCE_DIR to the "
        "checkout it was built from\n");
    std::exit(2);
}

// A path inside the checkout, e.g. path("tools/sample_backend/fixtures").
inline QString path(const QString &relative)
{
    return checkout() + QLatin1Char('/') + relative;
}

// The sample back end's fixtures: <METHOD>/<path>.json and static/.
inline QString sampleFixtures()
{
    return path(QStringLiteral("tools/sample_backend/fixtures"));
}

} // namespace SourceFolder
