// cuaderno-scenario FILE...: runs scenario files against the real course content.
#include "content/course_content.h"
#include "tests/runner/scenario_runner.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList files = app.arguments().mid(1);
    if (files.isEmpty()) {
        QTextStream(stderr) << "usage: cuaderno-scenario FILE...\n";
        return 2;
    }
    try {
        const cuaderno::CourseContent content = cuaderno::CourseContent::load();
        cuaderno::ScenarioRunner runner(content, out);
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
