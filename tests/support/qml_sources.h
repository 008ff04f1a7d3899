#pragma once

#include <QString>

#include <functional>

namespace kelv::test {

// Hands `line` each line of every QML file of the app (its path under src/,
// its number from 1, its text); returns how many files were read.
int forEachQmlLine(const std::function<void(const QString& file, int number, const QString& text)>& line);

}  // namespace kelv::test
