#include "toolkit/grade_notice.h"

#include "records/drill_log.h"
#include "records/grade_record.h"
#include "toolkit/message_box.h"

namespace Toolkit {

bool GradesKept() {
    return Module1::CheckGradeRecord() == Module1::GradeRecordState::Writable &&
           !Module1::LastDrillLineLost();
}

bool TellIfGradeLost(bool appended) {
    if (!appended) {
        MsgBox(kGradesNotKept, MsgStyle::ErrorOk, QStringLiteral("せいせき"));
    }
    return appended;
}

} // namespace Toolkit
