/*
 * Puts the program's shared state back to its start: each module's own reset runs, and the test
 * hooks get null or empty values, so a draw or clock scripted by one test doesn't reach the next.
 */
#include "drill/module1.h"

#include "drill/random_source.h"
#include "drill/sheet.h"
#include "drill/squares.h"
#include "records/answer_record.h"
#include "records/drill_log.h"
#include "records/grade_record.h"
#include "records/record_moves.h"
#include "records/record_reading.h"
#include "settings/class_list.h"
#include "settings/settings_state.h"

namespace Module1 {

void ResetModule1() {
    ResetSettingsState();
    ResetSheetState();
    ResetGradeState();
    ForgetLostDrillLine();
    ResetClassState();
    SetDrawsForTesting(nullptr);
    SetClockForTesting(nullptr);
    CurrentSquare = {};
    SetTodayForTesting({});
    SetAnswerClockForTesting(nullptr);
    SetBetweenFilesForTesting({});
    SetMoveStepHookForTesting(nullptr);
}

} // namespace Module1
