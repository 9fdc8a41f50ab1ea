#include "records/record_moves.h"

#include "files/locked_append.h"
#include "files/whole_file.h"
#include "records/answer_record.h"
#include "records/grade_file_reader.h"
#include "records/grade_kinds.h"
#include "records/line_answers.h"
#include "records/squares_best.h"
#include "settings/children_folder.h"
#include "settings/class_list.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>

namespace Module1 {

namespace {

const QByteArray kPlanHeader = "sansu-idou 1";
// Enough for every file of the largest class moving twice over.
constexpr int kMostSteps = 4 * kMaxAttendanceNumber * 2;
constexpr qsizetype kLargestPlan = 1024 * 1024;
constexpr int kDrainMs = 2000;
// How long a move waits for a copy that made an empty file at a place just as it goes away.
constexpr auto kEmptyFileGrace = std::chrono::seconds(2);

std::function<void()>& StepHook() {
    static std::function<void()> hook;
    return hook;
}

void Stepped() {
    if (StepHook()) {
        StepHook()();
    }
}

QString TempName(const QString& id, int step) {
    return kMovePlanFile + u'-' + id + u'-' + QString::number(step);
}

QString NewId() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString id;
    for (int i = 0; i < 6; ++i) {
        id += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(36)]);
    }
    return id;
}

bool IsId(const QString& id) {
    return id.size() == 6 && std::all_of(id.begin(), id.end(), [](QChar c) {
               return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
           });
}

// "03.txt", "45-kotae.csv": a file of a child's in seiseki/.
bool IsChildFile(const QString& name) {
    if (name.size() < 3 || !name.at(0).isDigit() || !name.at(1).isDigit() ||
        name.at(0).unicode() > u'9' || name.at(1).unicode() > u'9') {
        return false;
    }
    const int number = name.left(2).toInt();
    return number >= kMinAttendanceNumber && number <= kMaxAttendanceNumber &&
           kChildFileEndings.contains(name.mid(2));
}

bool IsPlainName(const QString& name) {
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') &&
           !name.contains(QChar(0)) && QFile::encodeName(name).size() <= 255;
}

bool IsPlace(const QString& to) {
    const QString aside = kFormerChildrenFolder + u'/';
    return IsChildFile(to) || (to.startsWith(aside) && IsPlainName(to.mid(aside.size())));
}

// "-" for an empty field, so a field is never empty; a "-" of a text is encoded.
QByteArray Field(const QString& text) {
    return text.isEmpty() ? QByteArray("-") : QUrl::toPercentEncoding(text, {}, "-");
}

QString FromField(const QByteArray& field) {
    return field == "-" ? QString() : QUrl::fromPercentEncoding(field);
}

bool Stat(const HeldFolder& folder, const QString& name, struct stat* st) {
    return ::fstatat(folder.fd(), QFile::encodeName(name).constData(), st, AT_SYMLINK_NOFOLLOW) ==
           0;
}

bool Exists(const HeldFolder& folder, const QString& name) {
    struct stat st {};
    return Stat(folder, name, &st);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void Remove(const HeldFolder& folder, const QString& name) {
    ::unlinkat(folder.fd(), QFile::encodeName(name).constData(), 0);
}

// Lets an append that is under way end before its file goes: whoever comes after this finds
// the plan and writes nothing there. One deadline for all the files of a move: an append holds
// a file's lock for a moment, and a copy (or a classmate) holding every file's lock must not
// hold the move for as many waits as there are files.
class Drains {
public:
    Drains() : until_(std::chrono::steady_clock::now() + std::chrono::milliseconds(kDrainMs)) {}
    void Drain(const HeldFolder& children, const QString& name) const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until_ - std::chrono::steady_clock::now());
        Fd held(LockFileAt(children, name, static_cast<int>(std::max<qint64>(0, left.count()))));
    }

private:
    std::chrono::steady_clock::time_point until_;
};

// A free name in seiseki/moto/ for a file that found its place taken: its own name, else with
// "_2", "_3" … before its ending.
QString FreeAside(const HeldFolder& moto, const QString& name) {
    QString ending = name.contains(u'.') ? name.mid(name.lastIndexOf(u'.')) : QString();
    for (const QString& childEnding : kChildFileEndings) {
        if (name.endsWith(childEnding)) {
            ending = childEnding;
        }
    }
    const QString stem = name.left(name.size() - ending.size());
    QString free = name;
    for (int n = 2; Exists(moto, free) && n < 1000; ++n) {
        free = stem + u'_' + QString::number(n) + ending;
    }
    return free;
}

// Moves the step's file from its temporary name to its place, in seiseki/ or seiseki/moto/. A
// list's files never replace anything: a file found there (made meanwhile by a copy that knows
// no plans) keeps its place, and the moved one goes to seiseki/moto/ instead.
bool PutInPlace(const HeldFolder& children, const RecordPlan& plan, const RecordPlan::Step& step) {
    struct stat temp {};
    if (!Stat(children, step.temp, &temp)) {
        return true;
    }
    const QString aside = kFormerChildrenFolder + u'/';
    const bool intoAside = step.to.startsWith(aside);
    const HeldFolder moto = children.Sub(kFormerChildrenFolder, intoAside);
    const HeldFolder& folder = intoAside ? moto : children;
    const QString name = intoAside ? step.to.mid(aside.size()) : step.to;
    if (!folder.ok()) {
        return false;
    }
    if (plan.kind == RecordPlan::Kind::Lines) {
        return RenameAt(children, step.temp, folder, name, RenameMode::Replace, false);
    }
    const auto grace = std::chrono::steady_clock::now() + kEmptyFileGrace;
    for (;;) {
        if (RenameAt(children, step.temp, folder, name, RenameMode::NoReplace, false)) {
            return true;
        }
        struct stat there {};
        if (errno != EEXIST || !Stat(folder, name, &there)) {
            return false;
        }
        if (SameFile(temp, there)) {
            // A rename done as a link and an unlink was cut between the two.
            Remove(children, step.temp);
            return true;
        }
        // An append that found the plan removes the empty file it had just made.
        if (S_ISREG(there.st_mode) && there.st_size == 0 &&
            std::chrono::steady_clock::now() < grace) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        break;
    }
    const HeldFolder parking = children.Sub(kFormerChildrenFolder, true);
    return parking.ok() &&
           RenameAt(children, step.temp, parking, FreeAside(parking, name), RenameMode::NoReplace);
}

// Whether meibo.ini holds the plan's sections already.
bool ListWritten(const QString& dataFolder, const SectionArray& list) {
    SectionArray file;
    LoadIniFile(file, QDir(dataFolder).filePath(kClassListFile));
    return std::all_of(list.begin(), list.end(), [&file](const IniSection& wanted) {
        return std::any_of(file.begin(), file.end(), [&wanted](const IniSection& s) {
            return s.name.compare(wanted.name, Qt::CaseInsensitive) == 0 && s.keys == wanted.keys &&
                   s.values == wanted.values;
        });
    });
}

// The first half of a list's plan: every file to its temporary name.
bool SetOut(const HeldFolder& children, const RecordPlan& plan) {
    const Drains drains;
    for (const RecordPlan::Step& step : plan.steps) {
        struct stat temp {};
        struct stat from {};
        const bool hasFrom = Stat(children, step.from, &from);
        if (Stat(children, step.temp, &temp)) {
            if (hasFrom && SameFile(temp, from)) {
                Remove(children, step.from);
            }
            continue;
        }
        if (!hasFrom) {
            continue;
        }
        drains.Drain(children, step.from);
        if (!RenameAt(children, step.from, children, step.temp, RenameMode::NoReplace, false)) {
            return false;
        }
        Stepped();
    }
    SyncHeldFolder(children);
    return true;
}

// Whether the plan open at fd is the one named name in seiseki/.
bool Named(const HeldFolder& children, int fd, const QString& name) {
    struct stat mine {};
    struct stat named {};
    return ::fstat(fd, &mine) == 0 && Stat(children, name, &named) && SameFile(mine, named);
}

// Takes the plan away once done: the name it has then is its only one.
void TakeAway(const HeldFolder& children, int fd) {
    for (const QString& name : {kMovePlanHalf, kMovePlanFile}) {
        if (Named(children, fd, name)) {
            Remove(children, name);
        }
    }
}

// The plan is renamed half-way once every file is on its way (or, for moved lines, staged):
// from then on it is carried forward only, and a kill between two steps never leaves a doubt
// which half it was in. The lock goes with the file.
bool HalfWay(const HeldFolder& children, int fd) {
    if (Named(children, fd, kMovePlanHalf)) {
        if (Named(children, fd, kMovePlanFile)) {
            Remove(children, kMovePlanFile); // a rename done as a link and an unlink, cut
        }
        return true;
    }
    if (!RenameAt(children, kMovePlanFile, children, kMovePlanHalf, RenameMode::NoReplace)) {
        return false;
    }
    Stepped();
    return true;
}

// Carries a plan to its end: by whoever made it, or by whoever found it left.
RecordMoveResult Run(const QString& dataFolder, const HeldFolder& children, int planFd,
                     const RecordPlan& plan) {
    const bool half = Named(children, planFd, kMovePlanHalf);
    if (plan.kind == RecordPlan::Kind::List) {
        // Written again by whoever finishes: the list and the files agree whenever the plan
        // is gone.
        const IniWriteResult written =
            WriteIniSections(plan.list, QDir(dataFolder).filePath(kClassListFile));
        Stepped();
        if (written != IniWriteResult::Ok && !ListWritten(dataFolder, plan.list)) {
            bool begun = half;
            for (const RecordPlan::Step& step : plan.steps) {
                begun = begun || Exists(children, step.temp);
            }
            if (begun) {
                return RecordMoveResult::Unfinished; // left for one who may write the list
            }
            // Nothing has moved: the plan is given up, the list and the files as they were.
            TakeAway(children, planFd);
            return RecordMoveResult::Failed;
        }
        if (!half && (!SetOut(children, plan) || !HalfWay(children, planFd))) {
            return RecordMoveResult::Unfinished;
        }
    } else if (!half) {
        // Moved lines whose new records were not all staged: nothing has changed yet.
        for (const RecordPlan::Step& step : plan.steps) {
            Remove(children, step.temp);
        }
        TakeAway(children, planFd);
        return RecordMoveResult::Failed;
    }
    for (const RecordPlan::Step& step : plan.steps) {
        if (!PutInPlace(children, plan, step)) {
            return RecordMoveResult::Unfinished;
        }
        Stepped();
    }
    SyncHeldFolder(children);
    if (const HeldFolder moto = children.Sub(kFormerChildrenFolder, false); moto.ok()) {
        SyncHeldFolder(moto);
    }
    TakeAway(children, planFd);
    return RecordMoveResult::Ok;
}

// The plan as its maker's own: made with its lock held, and only while no other stands.
struct HeldPlan {
    Fd fd;
    int error = 0;
};

HeldPlan MakePlan(const HeldFolder& children, const RecordPlan& plan) {
    HeldPlan held;
    held.fd.Reset(CreateLockedFileAt(children, kMovePlanFile, PlanBytes(plan)));
    if (!held.fd.ok()) {
        held.error = errno;
        return held;
    }
    if (Exists(children, kMovePlanHalf)) {
        // Another's plan went half-way just before this one was made: it goes on alone.
        TakeAway(children, held.fd.get());
        held.fd.Reset(-1);
        held.error = EEXIST;
        return held;
    }
    Stepped();
    return held;
}

// The user may rename the files of seiseki/ and make seiseki/moto/.
bool MayChange(const HeldFolder& children, const QStringList& names) {
    if (::faccessat(children.fd(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
        return false;
    }
    if ((children.status().st_mode & S_ISVTX) != 0 && ::geteuid() != 0) {
        for (const QString& name : names) {
            struct stat st {};
            if (Stat(children, name, &st) && st.st_uid != ::geteuid()) {
                return false;
            }
        }
    }
    struct stat moto {};
    return !Stat(children, kFormerChildrenFolder, &moto) ||
           (S_ISDIR(moto.st_mode) &&
            ::faccessat(children.fd(), QFile::encodeName(kFormerChildrenFolder).constData(),
                        W_OK | X_OK, AT_EACCESS) == 0);
}

// Lines of a record without their ends; whether the last one had its end.
struct RecordText {
    QList<QByteArray> lines;
    bool ended = true;
};

RecordText SplitRecord(const QByteArray& bytes) {
    RecordText text;
    if (bytes.isEmpty()) {
        return text;
    }
    text.lines = bytes.split('\n');
    if (bytes.endsWith('\n')) {
        text.lines.removeLast();
    } else {
        text.ended = false;
    }
    for (QByteArray& line : text.lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
    }
    return text;
}

QByteArray JoinRecord(const QList<QByteArray>& lines, bool ended) {
    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bytes += lines[i];
        if (ended || i + 1 < lines.size()) {
            bytes += "\r\n";
        }
    }
    return bytes;
}

QDate DayOf(const QByteArray& line) {
    return QDate::fromString(QString::fromLatin1(line.left(10)), QStringLiteral("MM-dd-yyyy"));
}

// Each moved line after the last line of its day or an earlier one (a day the record cannot
// read goes last).
QList<QByteArray> InsertByDay(QList<QByteArray> lines, const QList<QByteArray>& moved) {
    for (const QByteArray& line : moved) {
        const QDate day = DayOf(line);
        qsizetype at = lines.size();
        if (day.isValid()) {
            at = 0;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QDate other = DayOf(lines[i]);
                if (!other.isValid() || other <= day) {
                    at = i + 1;
                }
            }
        }
        lines.insert(at, line);
    }
    return lines;
}

// Never through a link: a classmate's link at a child's record would have a move copy whatever
// file the teacher may read into the class's folder.
QByteArray ReadRecord(const HeldFolder& children, const QString& name, bool* ok) {
    const WholeRead read =
        ReadWholeFileAt(children, name, GradeFileReader::kMaxRecordBytes, nullptr, true);
    *ok = read.bytes.has_value() || read.refusal == ReadRefusal::Missing;
    return read.bytes.value_or(QByteArray());
}

} // namespace

void SetMoveStepHookForTesting(std::function<void()> hook) {
    StepHook() = std::move(hook);
}

QByteArray PlanBytes(const RecordPlan& plan) {
    QByteArray bytes = kPlanHeader + '\n';
    bytes += QByteArray("kind ") + (plan.kind == RecordPlan::Kind::List ? "list" : "lines") + '\n';
    bytes += "id " + plan.id.toLatin1() + '\n';
    for (const IniSection& section : plan.list) {
        bytes += "section " + Field(section.name) + '\n';
        for (qsizetype i = 0; i < section.keys.size() && i < section.values.size(); ++i) {
            bytes += "entry " + Field(section.keys[i]) + ' ' + Field(section.values[i]) + '\n';
        }
    }
    for (const RecordPlan::Step& step : plan.steps) {
        bytes += "step " + Field(step.from) + ' ' + Field(step.temp) + ' ' + Field(step.to) + '\n';
    }
    return bytes;
}

std::optional<RecordPlan> ParsePlan(QByteArrayView view) {
    if (view.size() > kLargestPlan) {
        return std::nullopt;
    }
    const QList<QByteArray> lines = view.toByteArray().split('\n');
    if (lines.isEmpty() || lines.front() != kPlanHeader) {
        return std::nullopt;
    }
    RecordPlan plan;
    bool kindSeen = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) {
            continue;
        }
        const QList<QByteArray> f = lines[i].split(' ');
        if (f[0] == "kind" && f.size() == 2 && !kindSeen) {
            kindSeen = f[1] == "list" || f[1] == "lines";
            plan.kind = f[1] == "list" ? RecordPlan::Kind::List : RecordPlan::Kind::Lines;
        } else if (f[0] == "id" && f.size() == 2) {
            plan.id = QString::fromLatin1(f[1]);
        } else if (f[0] == "section" && f.size() == 2) {
            plan.list.push_back({FromField(f[1]), 0, {}, {}});
        } else if (f[0] == "entry" && f.size() == 3 && !plan.list.empty()) {
            IniSection& section = plan.list.back();
            section.keys << FromField(f[1]);
            section.values << FromField(f[2]);
            section.count = static_cast<std::int32_t>(section.keys.size());
        } else if (f[0] == "step" && f.size() == 4) {
            plan.steps.push_back({FromField(f[1]), FromField(f[2]), FromField(f[3])});
        } else {
            return std::nullopt;
        }
    }
    if (!kindSeen || !IsId(plan.id) || static_cast<int>(plan.steps.size()) > kMostSteps) {
        return std::nullopt;
    }
    const bool list = plan.kind == RecordPlan::Kind::List;
    if (!list && !plan.list.empty()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        const RecordPlan::Step& step = plan.steps[i];
        const bool from = list ? IsChildFile(step.from) : step.from.isEmpty();
        if (!from || step.temp != TempName(plan.id, static_cast<int>(i)) || !IsPlace(step.to) ||
            (!list && !IsChildFile(step.to))) {
            return std::nullopt;
        }
    }
    return plan;
}

namespace {

// The plan at the name, whose lock this copy may have waited out before (LockWaitedOut).
std::optional<struct stat> PlanStatus(const HeldFolder& children, const QString& name) {
    struct stat st {};
    return Stat(children, name, &st) ? std::optional(st) : std::nullopt;
}

bool IsWaitedOut(const std::optional<struct stat>& plan) {
    return plan && LockWaitedOut(*plan);
}

// What a plan's name holds when no copy of this program can have made it a plan, nor finish it:
// a folder, a link, a FIFO or a socket, a file this user may not open to write (a plan is the
// group's to write in a group's folder).
bool NeverAPlan(int error) {
    switch (error) {
    case EISDIR:
    case ELOOP:
    case ENXIO:
    case ENODEV:
    case EACCES:
    case EPERM:
    case ETXTBSY:
        return true;
    default:
        return false;
    }
}

// A plan's name that holds no plan of this program's goes out of the way, for whoever wants to
// look: any member of the group may rename it in seiseki/.
bool PutAsideForeign(const HeldFolder& children, const QString& name) {
    const HeldFolder moto = children.Sub(kFormerChildrenFolder, true);
    return RenameAt(children, name, moto, FreeAside(moto, QStringLiteral("idou.txt")),
                    RenameMode::NoReplace);
}

} // namespace

QSet<int> NumbersWithRecords(const QString& dataFolder) {
    QSet<int> numbers;
    const HeldFolder children = OpenChildrenFolder(dataFolder, false);
    if (!children.ok()) {
        return numbers;
    }
    for (const QString& ending : kChildFileEndings) {
        for (const int number : NumbersWithChildFile(children, ending, false)) {
            numbers.insert(number);
        }
    }
    return numbers;
}

bool AsideStemFree(const QString& dataFolder, const QString& stem) {
    const QDir children(QDir(dataFolder).filePath(kChildRecordFolder));
    return std::none_of(kChildFileEndings.begin(), kChildFileEndings.end(),
                        [&](const QString& ending) { return children.exists(stem + ending); });
}

bool MovePlanStands(const HeldFolder& children) {
    return children.ok() && (Exists(children, kMovePlanFile) || Exists(children, kMovePlanHalf));
}

bool MovePlanWaitedOut(const QString& dataFolder) {
    const HeldFolder children = OpenChildrenFolder(dataFolder, false);
    return children.ok() && (IsWaitedOut(PlanStatus(children, kMovePlanHalf)) ||
                             IsWaitedOut(PlanStatus(children, kMovePlanFile)));
}

bool RecordsWritable(const QString& dataFolder, int waitMs) {
    const HeldFolder children = OpenChildrenFolder(dataFolder, false);
    if (!children.ok()) {
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // A plan finished is gone; one that stays after a few turns cannot be finished by this copy.
    for (int turn = 0; turn < 100; ++turn) {
        if (!MovePlanStands(children)) {
            return true;
        }
        // Rounded up, so that a wait to the end ends past the deadline: rounded down, it could
        // end a moment short of it, and the quick turns after it run out before the deadline,
        // the plan's holder never noted as waited out (the next drill would wait again).
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const int wait = static_cast<int>(std::clamp<qint64>(left.count(), 0, 200));
        // Half-way first: a plan is renamed only from its first name to that one.
        const QString name = Exists(children, kMovePlanHalf) ? kMovePlanHalf : kMovePlanFile;
        // A plan whose maker this copy waited out once is only tried while it stands.
        const std::optional<struct stat> standing = PlanStatus(children, name);
        const bool waitedOut = IsWaitedOut(standing);
        Fd plan(LockFileAt(children, name, waitedOut ? 0 : wait));
        if (!plan.ok()) {
            const int error = errno;
            if (error == ENOENT) {
                continue;
            }
            if (NeverAPlan(error)) {
                if (!PutAsideForeign(children, name)) {
                    return false;
                }
                continue;
            }
            if (error != EAGAIN) {
                return false;
            }
            if (waitedOut || std::chrono::steady_clock::now() >= deadline) {
                if (standing) {
                    NoteLockWait(*standing, true);
                }
                return false;
            }
            continue;
        }
        if (struct stat got{}; ::fstat(plan.get(), &got) == 0) {
            NoteLockWait(got, false);
        }
        if (!Named(children, plan.get(), name)) {
            continue; // finished meanwhile, or gone on
        }
        // Its maker is gone: this copy finishes what it began.
        const WholeRead read =
            ReadWholeFile(QStringLiteral("/proc/self/fd/%1").arg(plan.get()), kLargestPlan);
        const std::optional<RecordPlan> parsed =
            read.bytes ? ParsePlan(*read.bytes) : std::optional<RecordPlan>();
        if (!parsed) {
            // Not a plan of this program's: kept aside for whoever wants to look, out of the way.
            if (!PutAsideForeign(children, name)) {
                return false;
            }
            continue;
        }
        if (Run(dataFolder, children, plan.get(), *parsed) == RecordMoveResult::Unfinished) {
            return false;
        }
    }
    return false;
}

RecordMoveResult SaveListMovingRecords(const QString& dataFolder, const SectionArray& list,
                                       const std::vector<ChildFilesMove>& moves) {
    const auto writeList = [&] {
        return WriteIniSections(list, QDir(dataFolder).filePath(kClassListFile)) ==
                       IniWriteResult::Ok
                   ? RecordMoveResult::Ok
                   : RecordMoveResult::Failed;
    };
    if (!RecordsWritable(dataFolder, kDrainMs)) {
        return RecordMoveResult::Busy;
    }
    const HeldFolder children = OpenChildrenFolder(dataFolder, false);
    if (!children.ok()) {
        return writeList(); // no records to move
    }
    RecordPlan plan;
    plan.kind = RecordPlan::Kind::List;
    plan.id = NewId();
    plan.list = list;
    QStringList moved;
    for (const ChildFilesMove& move : moves) {
        for (const QString& ending : kChildFileEndings) {
            const QString from = ChildFileName(move.from, ending);
            if (!Exists(children, from)) {
                continue;
            }
            const QString to =
                move.toNumber != 0 ? ChildFileName(move.toNumber, ending) : move.asideStem + ending;
            plan.steps.push_back(
                {from, TempName(plan.id, static_cast<int>(plan.steps.size())), to});
            moved << from;
        }
    }
    if (plan.steps.empty()) {
        return writeList();
    }
    if (!MayChange(children, moved)) {
        return RecordMoveResult::NotAllowed;
    }
    HeldPlan held = MakePlan(children, plan);
    if (!held.fd.ok()) {
        return held.error == EEXIST                          ? RecordMoveResult::Busy
               : held.error == EACCES || held.error == EPERM ? RecordMoveResult::NotAllowed
                                                             : RecordMoveResult::Failed;
    }
    return Run(dataFolder, children, held.fd.get(), plan);
}

QList<QByteArray> RecordLinesOf(const QString& dataFolder, int number) {
    const HeldFolder children = OpenChildrenFolder(dataFolder, false);
    bool ok = false;
    return children.ok() ? SplitRecord(ReadRecord(children, ChildRecordName(number), &ok)).lines
                         : QList<QByteArray>();
}

QList<QByteArray> AnswerLinesOf(const QString& dataFolder, int number) {
    const HeldFolder children = OpenChildrenFolder(dataFolder, false);
    bool ok = false;
    return children.ok()
               ? SplitRecord(ReadRecord(children, ChildFileName(number, kChildAnswerEnding), &ok))
                     .lines
               : QList<QByteArray>();
}

RecordMoveResult MoveRecordLines(const QString& dataFolder, int from, const QList<int>& lines,
                                 const QList<QByteArray>& expected, int to, const LinesWith& with) {
    if (lines.isEmpty() || lines.size() != expected.size() || from == to) {
        return RecordMoveResult::Changed;
    }
    if (!RecordsWritable(dataFolder, kDrainMs)) {
        return RecordMoveResult::Busy;
    }
    const HeldFolder children = OpenChildrenFolder(dataFolder, false);
    if (!children.ok()) {
        return RecordMoveResult::Changed;
    }
    RecordPlan plan;
    plan.kind = RecordPlan::Kind::Lines;
    plan.id = NewId();
    // Each child's grade record, answers and bests: the source's first, the target's second. A
    // file that does not change is not staged, and its step is passed by.
    QStringList names;
    for (const QString& ending : {kChildRecordEnding, kChildAnswerEnding, kChildSquaresEnding}) {
        for (const int child : {from, to}) {
            const QString name = ChildFileName(child, ending);
            plan.steps.push_back(
                {QString(), TempName(plan.id, static_cast<int>(names.size())), name});
            names << name;
        }
    }
    if (!MayChange(children, names)) {
        return RecordMoveResult::NotAllowed;
    }
    HeldPlan held = MakePlan(children, plan);
    if (!held.fd.ok()) {
        return held.error == EEXIST ? RecordMoveResult::Busy : RecordMoveResult::Failed;
    }
    const auto giveUp = [&](RecordMoveResult result) {
        for (const RecordPlan::Step& step : plan.steps) {
            Remove(children, step.temp);
        }
        TakeAway(children, held.fd.get());
        return result;
    };
    // From here on nothing is appended to any of them: what is read is what is replaced.
    const Drains drains;
    QList<QByteArray> bytes;
    for (const QString& name : names) {
        drains.Drain(children, name);
        bool read = false;
        bytes << ReadRecord(children, name, &read);
        if (!read) {
            return giveUp(RecordMoveResult::Failed);
        }
    }
    const RecordText source = SplitRecord(bytes[0]);
    RecordText kept = source;
    QList<int> chosen = lines;
    std::sort(chosen.begin(), chosen.end());
    if (std::adjacent_find(chosen.begin(), chosen.end()) != chosen.end()) {
        return giveUp(RecordMoveResult::Changed);
    }
    QList<QByteArray> moved;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i] < 0 || lines[i] >= kept.lines.size() || kept.lines[lines[i]] != expected[i]) {
            return giveUp(RecordMoveResult::Changed);
        }
    }
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        moved.prepend(kept.lines.takeAt(*it));
    }
    // The drills' answers go with their lines.
    RecordText answers = SplitRecord(bytes[2]);
    const LinesAnswers share =
        AnswersOfLines(source.lines, chosen, answers.lines, AnswerKindsOfSettingsTitles());
    QList<qsizetype> going = share.sure;
    if (with.unsure) {
        going += share.unsure;
        std::sort(going.begin(), going.end());
    }
    QList<QByteArray> movedAnswers;
    for (const qsizetype at : going) {
        movedAnswers << answers.lines[at];
    }
    if (with.answers && *with.answers != movedAnswers) {
        return giveUp(RecordMoveResult::Changed);
    }
    for (auto it = going.rbegin(); it != going.rend(); ++it) {
        answers.lines.removeAt(*it);
    }
    for (QByteArray& answer : movedAnswers) {
        answer = AnswerOfChild(answer, to);
    }
    QList<QByteArray> into = SplitRecord(bytes[3]).lines;
    if (into.isEmpty()) {
        QByteArray header = AnswerRecordHeader();
        header.chop(2);
        into << header;
    }
    QList<std::optional<QByteArray>> staged{
        JoinRecord(kept.lines, kept.ended || kept.lines.isEmpty()),
        JoinRecord(InsertByDay(SplitRecord(bytes[1]).lines, moved), true),
        std::nullopt,
        std::nullopt,
        BestsWithoutLines(bytes[4], moved, kept.lines),
        BestsWithLines(bytes[5], moved)};
    if (!movedAnswers.isEmpty()) {
        staged[2] = JoinRecord(answers.lines, answers.ended || answers.lines.isEmpty());
        staged[3] = JoinRecord(InsertAnswersByTime(into, movedAnswers), true);
    }
    for (qsizetype i = 0; i < staged.size(); ++i) {
        if (!staged[i]) {
            continue;
        }
        const bool made = CreateFileWholeAt(children, plan.steps[static_cast<std::size_t>(i)].temp,
                                            *staged[i]) == ReplaceResult::Ok;
        Stepped();
        if (!made) {
            return giveUp(RecordMoveResult::Failed);
        }
    }
    if (!HalfWay(children, held.fd.get())) {
        return giveUp(RecordMoveResult::Failed);
    }
    return Run(dataFolder, children, held.fd.get(), plan);
}

} // namespace Module1
