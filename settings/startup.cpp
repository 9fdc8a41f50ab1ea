/*
 * Settles the data folder, then fills the message and drill arrays through LoadSettingsFile, which
 * joins AppDir and a file name as they stand. AppDir must therefore be set, with its separator,
 * before either load. The message texts are afterwards taken from the first section by position,
 * not by key.
 */
#include "settings/startup.h"

#include "settings/drill_kinds.h"
#include "settings/reload.h"
#include "settings/settings_state.h"

#include <QFileInfo>
#include <cmath>

namespace Module1 {

QString WithTrailingSeparator(const QString& dir) {
    if (dir.endsWith(QLatin1Char('/'))) {
        return dir;
    }
    return dir + QLatin1Char('/');
}

void SetAppDir(const QString& folder) {
    AppDir = WithTrailingSeparator(folder);
}

void FixAppDir(const QString& programDir) {
    // An AppDir already chosen goes through SetAppDir too, so that it gains a missing separator.
    SetAppDir(AppDir.isEmpty() ? programDir : AppDir);
}

bool AppDirUnreachable() {
    // Bytes that are no UTF-8 read as U+FFFD, and that name leads nowhere.
    return AppDir.contains(QChar(0xFFFD)) && !QFileInfo(AppDir).isDir();
}

void LoadMessageSettings() {
    if (AppDirUnreachable()) {
        IniSection notice;
        notice.name = QStringLiteral("message");
        notice.keys = QStringList{QStringLiteral("title"), QStringLiteral("body")};
        // Title first, then body: MessageValue reads them as entries 0 and 1.
        notice.values = QStringList{
            QStringLiteral("フォルダの名前が読めません"),
            QStringLiteral("このプログラムのフォルダの名前に、読めない文字があります。\n"
                           "設定も成績も読み書きできません。\n"
                           "フォルダの名前を英数字に変えてから、もう一度はじめてください。")};
        notice.count = 2;
        MsgSections = SectionArray{notice};
        return;
    }
    LoadSettingsFile(MsgSections, QStringLiteral("msg.ini"));
}

void LoadDrillSettings() {
    LoadSettingsFile(KazuSections, QStringLiteral("kazu.ini"));
    for (const DrillKind& kind : kDrillKinds) {
        LoadSettingsFile(*kind.sections, kind.fileName.toString());
    }
}

std::int16_t ScreenWidthFromTwips(double widthTwips, double twipsPerPixel) {
    // nearbyint rounds halves to even in the default rounding mode.
    const double px = std::nearbyint(widthTwips / twipsPerPixel);
    // Written as a negation so that NaN (0 over 0) also ends here; converting a value outside the
    // 16-bit range would be undefined.
    if (!(px >= -32768.0 && px <= 32767.0)) {
        return 0;
    }
    return static_cast<std::int16_t>(px);
}

namespace {
QString MessageValue(int index) {
    if (MsgSections.empty() || MsgSections[0].values.size() <= index) {
        return {};
    }
    return MsgSections[0].values[index];
}
} // namespace

QString MessageTitle() {
    return MessageValue(0);
}
QString MessageBody() {
    return MessageValue(1);
}

} // namespace Module1
