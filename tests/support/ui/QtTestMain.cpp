#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "shell/ui/DesktopProgram.h"
#include "shell/ui/FormMain.h"
#include "support/MemorySettingsStore.h"

namespace {

// A window that meets a bad argument or a stop asks the application to end. The tests after it
// run in the same application: the end is cancelled, and an end already made is undone by one
// turn of the application's event loop (once the application was told to quit, every dialog
// would return at once). Events left behind by the test are delivered here as well.
// Each test begins with settings of its own, kept in memory: what one test's windows store
// (the batch page's settings, the last used files) never reaches the next.
class ApplicationReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    auto store = std::make_shared<MemorySettingsStore>();
    SetSettingsStoreOpener([store] { return std::make_unique<SharedStore>(*store); });
  }
  // Every window of a test opens the test's one store.
  struct SharedStore : SettingsStore {
    explicit SharedStore(MemorySettingsStore& store) : store(store) {}
    MemorySettingsStore& store;
    bool ReadInteger(const std::string& name, int& value) override {
      return store.ReadInteger(name, value);
    }
    bool ReadText(const std::string& name, std::string& value) override {
      return store.ReadText(name, value);
    }
    void WriteInteger(const std::string& name, int value) override {
      store.WriteInteger(name, value);
    }
    void WriteText(const std::string& name, const std::string& value) override {
      store.WriteText(name, value);
    }
    bool Flush() override { return store.Flush(); }
  };
  void OnTestEnd(const ::testing::TestInfo&) override {
    CancelApplicationExit();
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }
};

}  // namespace

// Window tests need one QApplication; they run on the offscreen platform.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  // Windows store their settings on closing; tests never touch the user's own, even through a
  // window built outside a test.
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ApplicationReset);
  return RUN_ALL_TESTS();
}
