// Linked into every test executable by lumo_add_test(), ahead of QtTest and Qt Quick Test: these
// definitions of QTest::qExec() and quick_test_main_with_setup() take the place of the libraries'
// own for the executable, so however a test starts (QTEST_MAIN and friends, a main() of its own,
// QUICK_TEST_MAIN_WITH_SETUP) it runs with the warning guard of warning_guard.h in place. The test
// sources stay as they are.
#include "warning_guard.h"

#include <QTest>
#include <algorithm>
#include <dlfcn.h>

int QTest::qExec(QObject *testObject, int argc, char **argv)
{
    return TestSupport::execWithWarningGuard(testObject, argc, argv);
}

// As Qt Quick Test declares it. With this definition in the executable the linker no longer needs
// that library, so the real one is loaded and looked up when a quick test calls it.
int quick_test_main_with_setup(int argc, char **argv, const char *name, const char *sourceDir, QObject *setup);

int quick_test_main_with_setup(int argc, char **argv, const char *name, const char *sourceDir, QObject *setup)
{
    using Main = int (*)(int, char **, const char *, const char *, QObject *);
    void *library = dlopen("libQt6QuickTest.so.6", RTLD_NOW | RTLD_GLOBAL);
    const auto real = library
        ? reinterpret_cast<Main>(dlsym(library, "_Z26quick_test_main_with_setupiPPcPKcS2_P7QObject"))
        : nullptr;
    if (!real) {
        qFatal("Qt Quick Test cannot be loaded: %s", dlerror());
    }
    // The QML test folder comes at run time (CTest sets QUICK_TEST_SOURCE_DIR, or -input names it),
    // not compiled in: a folder in the compile line ties the object to one clone. Without either,
    // Qt Quick Test would look in the working folder and could pass having run nothing.
    const QByteArray folder = qgetenv("QUICK_TEST_SOURCE_DIR");
    const bool inputGiven = std::any_of(argv, argv + argc, [](const char *arg) { return qstrcmp(arg, "-input") == 0; });
    if (!sourceDir && !inputGiven) {
        if (folder.isEmpty()) {
            qFatal(
                "%s: no QML test folder: run it through ctest, or give -input <checkout>/tests/<area>/<folder>", name);
        }
        sourceDir = folder.constData();
    }
    TestSupport::QuickWarningGuardSetup guarded(setup);
    return real(argc, argv, name, sourceDir, &guarded);
}
