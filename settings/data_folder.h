#pragma once
// Where the settings files and the grade record live, and where the shipped sounds and pictures
// are read from.
//
// A portable program folder (the shipped data beside the program) that its user can write keeps
// everything beside the program. Otherwise each user gets a data folder of their own, filled
// with the shipped settings files and an empty grade record. A folder named on the command line
// or in SANSU_DATA_DIR overrides both, for a class that shares one folder.

#include <QString>
#include <QStringList>

namespace Module1 {

// The six settings files a data folder is filled with; the grade record comes empty.
QStringList ShippedSettingsFiles();
inline const QString kGradeRecordFile = QStringLiteral("seiseki.txt");
inline const QString kDataDirVariable = QStringLiteral("SANSU_DATA_DIR");
// The per-user folder's name under the desktop's data folder (~/.local/share).
inline const QString kUserFolderName = QStringLiteral("sansu");

enum class DataFolderKind { Portable, PerUser, Named };

struct DataFolderInputs {
    QString programDir;             // folder of the running executable
    bool programDirWritable = true; // by this user
    QString optionDir;              // --data-dir, empty when not given
    QString variableDir;            // SANSU_DATA_DIR, empty when unset
    QString userDataDir;            // the desktop's per-user data folder (XDG_DATA_HOME)
};

// The inputs as this process finds them.
DataFolderInputs CurrentDataFolderInputs(const QString& programDir, const QString& optionDir);

struct DataFolderPlan {
    QString dataDir;    // becomes AppDir; ends with '/'
    QString shippedDir; // shipped settings, sound/ and pictures/; ends with '/'
    DataFolderKind kind = DataFolderKind::Portable;
};

// The shipped data of an installed program (<prefix>/bin/sansu) lies in <prefix>/share/sansu;
// any other program folder carries its data beside the program.
QString ShippedDataDirFor(const QString& programDir);

// Decides the folders: a named folder first (option, then variable), then the program folder
// when it is portable and writable, then the per-user folder.
DataFolderPlan PlanDataFolder(const DataFolderInputs& inputs);

// Makes the plan's data folder ready: a named folder must exist and be writable; a per-user
// folder is created and kept the user's alone (0700, its files 0600). Either gets each shipped
// settings file it lacks and an empty grade record if it has none; nothing present is touched. A
// portable folder is used as it is. Any folder its group may write gets the children's folder
// seiseki/ with the group's rights (PrepareChildrenFolder). Returns an empty text on success,
// else one line saying, in Japanese for the teacher, what is wrong.
QString PrepareDataFolder(const DataFolderPlan& plan);

// Removes what saves cut short left in the data folder (the program's own temporary names,
// regular files of this user's own only). Returns how many.
int RemoveLeftovers(const QString& dataDir);

// Whether a folder's name holds bytes that are no UTF-8 (a folder named in code page 932), so
// that the name as read leads nowhere.
bool NameUnreadable(const QString& path);

// The shipped data's folder chosen at program start (the data folder itself is AppDir); empty
// until then (tests), meaning AppDir.
inline QString ShippedDataFolder;

// ShippedDataFolder, or AppDir when none was chosen; always ends with '/'.
QString ShippedDataDir();

} // namespace Module1
