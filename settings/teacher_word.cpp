#include "settings/teacher_word.h"

#include <crypt.h>
#include <cstring>
#include <memory>

namespace Module1 {

namespace {

// The hash of the file, when there is one.
QByteArray StoredHash(const TeacherFile& file) {
    for (const IniSection& section : file.sections) {
        if (section.name == kTeacherWordSection && !section.values.isEmpty()) {
            return section.values.first().trimmed().toLatin1();
        }
    }
    return {};
}

// crypt_data is large; it lives on the heap, wiped after use.
struct CryptScratch {
    CryptScratch() : data(std::make_unique<crypt_data>()) {
        std::memset(data.get(), 0, sizeof *data);
    }
    ~CryptScratch() { explicit_bzero(data.get(), sizeof *data); }
    CryptScratch(const CryptScratch&) = delete;
    CryptScratch& operator=(const CryptScratch&) = delete;
    std::unique_ptr<crypt_data> data;
};

std::optional<QByteArray> Crypt(const QString& word, const char* setting) {
    QByteArray phrase = word.toUtf8();
    CryptScratch scratch;
    const char* out = ::crypt_r(phrase.constData(), setting, scratch.data.get());
    explicit_bzero(phrase.data(), static_cast<std::size_t>(phrase.size()));
    // A failure gives nullptr or a text starting with '*', never a hash.
    if (out == nullptr || out[0] != '$') {
        return std::nullopt;
    }
    return QByteArray(out);
}

} // namespace

TeacherWordState TeacherWord(const QString& dataFolder) {
    TeacherWordState state;
    state.file = ReadTeacherFile(dataFolder, kTeacherWordFile);
    state.set = !StoredHash(state.file).isEmpty();
    state.file.sections.clear();
    state.changeable = TeacherFileChangeable(state.file, dataFolder);
    return state;
}

bool TeacherWordOpens(const QString& dataFolder, const QString& word) {
    const QByteArray hash = StoredHash(ReadTeacherFile(dataFolder, kTeacherWordFile));
    return hash.isEmpty() || WordMatchesHash(word, hash);
}

TeacherWordProblem CheckNewTeacherWord(const QString& word, const QString& again) {
    if (word.isEmpty()) {
        return TeacherWordProblem::Empty;
    }
    if (word.size() > kLongestTeacherWord) {
        return TeacherWordProblem::TooLong;
    }
    for (const QChar c : word) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
            return TeacherWordProblem::Control;
        }
    }
    return word == again ? TeacherWordProblem::None : TeacherWordProblem::NotSame;
}

IniWriteResult SetTeacherWord(const QString& dataFolder, const QString& word) {
    const std::optional<QByteArray> hash = HashTeacherWord(word);
    if (!hash) {
        return IniWriteResult::IoError;
    }
    IniSection section;
    section.name = kTeacherWordSection;
    section.keys << QStringLiteral("1");
    section.values << QString::fromLatin1(*hash);
    section.count = 1;
    return SaveTeacherFile(dataFolder, kTeacherWordFile, std::span(&section, 1));
}

bool ClearTeacherWord(const QString& dataFolder) {
    return RemoveTeacherFile(dataFolder, kTeacherWordFile);
}

std::optional<QByteArray> HashTeacherWord(const QString& word) {
    char setting[CRYPT_GENSALT_OUTPUT_SIZE] = {};
    // yescrypt at the library's default cost, its salt from the system's random source.
    if (::crypt_gensalt_rn("$y$", 0, nullptr, 0, setting, sizeof setting) == nullptr) {
        return std::nullopt;
    }
    return Crypt(word, setting);
}

bool WordMatchesHash(const QString& word, const QByteArray& hash) {
    const std::optional<QByteArray> again = Crypt(word, hash.constData());
    if (!again || again->size() != hash.size()) {
        return false;
    }
    unsigned char differ = 0;
    for (qsizetype i = 0; i < hash.size(); ++i) {
        differ |= static_cast<unsigned char>(again->at(i) ^ hash.at(i));
    }
    return differ == 0;
}

} // namespace Module1
