#pragma once

#include <QString>
#include <QTemporaryDir>

// The toolkit's own dialogs keep settings of their own for the user (the file dialogs' last
// folder and history, the colour dialog's custom colours). While an object of this class
// lives, those settings are read from and written to a temporary folder of its own, which it
// removes with everything in it when it ends; the program therefore starts from none and
// leaves none behind. Create it before the first dialog, and let it outlive them all.
class RunOnlyToolkitSettings {
public:
    RunOnlyToolkitSettings();

    // The folder that holds the settings while this object lives.
    QString folder() const;

private:
    QTemporaryDir m_folder;
};
