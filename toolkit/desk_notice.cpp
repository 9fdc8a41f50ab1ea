#include "toolkit/desk_notice.h"

namespace Toolkit {

namespace {
QString& Problem() {
    static QString problem;
    return problem;
}
} // namespace

QString DeskProblem() {
    return Problem();
}

void SetDeskProblem(const QString& problem) {
    Problem() = problem;
}

} // namespace Toolkit
