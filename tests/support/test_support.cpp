#include "support/test_support.h"

#include "drill/module1.h"
#include "drill/random_source.h"
#include "files/cp932.h"
#include "settings/class_list.h"
#include "settings/settings_state.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

namespace TestSupport {

TestAppDir::TestAppDir(Contents contents) {
    Module1::ResetModule1();
    Module1::AppDir = path();
    if (contents == Contents::Shipped) {
        const QDir data(QStringLiteral(SANSU_SOURCE_DIR "/data"));
        for (const QString& name : data.entryList({QStringLiteral("*.ini")}, QDir::Files)) {
            QFile::copy(data.filePath(name), file(name));
            QFile::setPermissions(file(name), QFile::ReadOwner | QFile::WriteOwner);
        }
        WriteBytes(file(QStringLiteral("seiseki.txt")), {});
    }
}

TestAppDir::~TestAppDir() {
    Module1::ResetModule1();
}

QString TestAppDir::path() const {
    return dir_.path() + QLatin1Char('/');
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(bytes);
}

QByteArray Cp932(const QString& text) {
    auto bytes = Module1::EncodeCp932(text);
    if (!bytes) {
        qFatal("test text has no code page 932 form: %s", qUtf8Printable(text));
    }
    return *bytes;
}

void ChooseListedChild(int number, const QString& name) {
    WriteBytes(Module1::AppDir + Module1::kClassListFile,
               Cp932(QStringLiteral("[名簿]\r\n%1=%2\r\n").arg(number).arg(name)));
    Module1::ChosenChild = {number, name};
}

QString Fixture(const QString& name) {
    return QStringLiteral(SANSU_SOURCE_DIR "/tests/data/") + name;
}

float DrawFor(int value, int min, int max) {
    // The middle of the value's interval, safe from single-precision edges.
    return (static_cast<float>(value - min) + 0.5f) / static_cast<float>(max - min + 1);
}

namespace {
struct Script {
    std::vector<float> draws;
    std::size_t next = 0;
};
std::shared_ptr<Script>& Current() {
    static std::shared_ptr<Script> current;
    return current;
}
} // namespace

ScriptedDraws::ScriptedDraws(std::vector<float> draws) {
    auto script = std::make_shared<Script>();
    script->draws = std::move(draws);
    Current() = script;
    Module1::SetDrawsForTesting([script]() -> float {
        if (script->next >= script->draws.size()) {
            qFatal("scripted draws ran out after %zu draws", script->next);
        }
        return script->draws[script->next++];
    });
}

ScriptedDraws::~ScriptedDraws() {
    Module1::SetDrawsForTesting(nullptr);
    Current().reset();
}

int ScriptedDraws::Used() const {
    return static_cast<int>(Current()->next);
}
int ScriptedDraws::Left() const {
    return static_cast<int>(Current()->draws.size() - Current()->next);
}

} // namespace TestSupport
