// cuaderno-scenario [--idle-stops] FILE...: runs scenario files against the real course
// content. With --idle-stops, the ticks that the application would not run, its tick
// timer resting while nothing can change, are left out: the results must not differ.
#include "content/course_content.h"
#include "tests/runner/scenario_runner.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList files = app.arguments().mid(1);
    const bool idleStops = files.removeAll(QStringLiteral("--idle-stops")) > 0;
    if (files.isEmpty()) {
        QTextStream(stderr) << "usage: cuaderno-scenario FILE...\n";
        return 2;
    }
    try {
        const cuaderno::CourseContent content = cuaderno::CourseContent::load();
        cuaderno::ScenarioRunner runner(content, out);
        runner.setIdleStops(idleStops);
        int failed = 0;
        for (const QString& file : files) {
            if (!runner.run(file))
                ++failed;
        }
        out << files.size() - failed << " passed, " << failed << " failed\n";
        return failed == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        QTextStream(stderr) << error.what() << '\n';
        return 2;
    }
}
