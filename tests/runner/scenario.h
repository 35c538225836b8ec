#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace cuaderno {

// One line of a scenario file, split into words; quoted texts keep their blanks.
struct ScenarioLine {
    int number = 0;
    QStringList words;
    QString raw;
};

// Reads the commands of a scenario file: one a line, '#' to the end of a line is a
// comment, "..." holds a text with \" \\ and \n escapes. Throws ScenarioError.
std::vector<ScenarioLine> parseScenario(const QString& text, const QString& file);

struct ScenarioError {
    QString message;
};

}  // namespace cuaderno
