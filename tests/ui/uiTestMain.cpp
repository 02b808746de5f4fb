// The window tests run inside one application object, on the offscreen platform unless a
// display is chosen, with the toolkit's settings kept apart from the user's as the program
// keeps them.

#include "PagequillApplication.h"
#include "RunOnlyToolkitSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#ifdef PAGEQUILL_TEST_ENGINE_FLAGS
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", PAGEQUILL_TEST_ENGINE_FLAGS);
#endif
    // The windows keep their recovery copies apart from the user's.
    const QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    const RunOnlyToolkitSettings toolkitSettings;
    PagequillApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
