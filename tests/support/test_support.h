#pragma once
// Shared test helpers: a fresh Module1 in a temporary AppDir, scripted random draws and
// code page 932 file helpers.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>
#include <vector>

namespace TestSupport {

// Resets all of Module1, points AppDir at a new temporary folder and, unless told otherwise,
// copies the six shipped settings files there and creates an empty seiseki.txt.
class TestAppDir {
public:
    enum class Contents { Shipped, Empty };
    explicit TestAppDir(Contents contents = Contents::Shipped);
    ~TestAppDir();
    QString path() const; // with trailing '/'
    QString file(const QString& name) const { return path() + name; }

private:
    QTemporaryDir dir_;
};

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);
// UTF-16 text to code page 932 bytes; fails the test when a character has no mapping.
QByteArray Cp932(const QString& text);
// A class list in AppDir of this one child, who is chosen.
void ChooseListedChild(int number, const QString& name = QStringLiteral("あおき　はると"));
// The fixture file tests/data/<name>.
QString Fixture(const QString& name);

// The r in [0, 1) that makes RandomBetween(min, max) give value.
float DrawFor(int value, int min, int max);

// While alive, Rnd() returns these values in turn (the test fails if they run out).
class ScriptedDraws {
public:
    explicit ScriptedDraws(std::vector<float> draws);
    ~ScriptedDraws();
    int Used() const;
    int Left() const;
};

} // namespace TestSupport
