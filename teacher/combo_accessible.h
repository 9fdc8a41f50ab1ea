#pragma once
// A combo box that a screen reader names by its caption, its choice read as its value. Qt's own
// interface on Linux reads the choice as the name, so the caption is never heard.

class QComboBox;
class QString;

namespace Teacher {

void NameByCaption(QComboBox* box, const QString& caption);

} // namespace Teacher
