#pragma once

#include "tests/runner/scenario.h"

#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace cuaderno {

class PageSequencer;
class ChangeCountingStore;
class IdleWatch;
class CoursePages;
class SqliteProgressStore;
class TestSoundSystem;
struct CourseContent;

// Runs one scenario file against the real course, headless, with the test sound
// system and a fresh store in a temporary folder.
class ScenarioRunner {
  public:
    ScenarioRunner(const CourseContent& content, QTextStream& out);
    ~ScenarioRunner();

    // True when every line passed; otherwise prints "FILE:LINE: ..." and stops.
    bool run(const QString& file);
    // Ticks that come while the application's tick timer would rest are left out.
    void setIdleStops(bool on) { idleStops_ = on; }

  private:
    void execute(const ScenarioLine& line);
    void expect(const ScenarioLine& line);
    void launch();
    void end(bool commit);
    PageSequencer& course();
    quint32 shownObject(const QString& name);
    quint32 anyObject(const QString& name);
    void dump();

    const CourseContent& content_;
    QTextStream& out_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<SqliteProgressStore> store_;
    std::unique_ptr<TestSoundSystem> sound_;
    std::unique_ptr<ChangeCountingStore> watchedStore_;
    std::unique_ptr<PageSequencer> course_;
    std::unique_ptr<IdleWatch> idle_;
    bool idleStops_ = false;
    bool resting_ = false;
    std::unique_ptr<CoursePages> pages_;
    QString fault_;
};

}  // namespace cuaderno
