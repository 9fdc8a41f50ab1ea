#include "toolkit/save_refused.h"

#include "settings/settings_state.h"

#include <QDir>

namespace Toolkit {

QString SaveRefusedText(Module1::IniWriteResult result, const QString& fileName) {
    switch (result) {
    case Module1::IniWriteResult::Ok:
        return {};
    case Module1::IniWriteResult::FolderNotWritable:
        return QStringLiteral("フォルダ ") + QDir::toNativeSeparators(Module1::AppDir) +
               QStringLiteral(" に書き込めません。");
    case Module1::IniWriteResult::LinkRefused:
        return QStringLiteral("ファイル ") + fileName +
               QStringLiteral(" が、ほかの場所へのリンクになっています。だれかが置いたリンクかも"
                              "しれないので、書き込みません。リンクを消してから、もう一度保存して"
                              "ください。");
    default:
        return QStringLiteral("ファイル ") + fileName + QStringLiteral(" に書き込めません。");
    }
}

} // namespace Toolkit
