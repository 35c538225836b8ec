// The main of the tests that need Qt's event loop but no display: queued events, such as
// the end of a playback, are delivered only once an application object exists.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
