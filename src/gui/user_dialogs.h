#pragma once

#include "app/messages.h"

#include <QString>
#include <QStringList>
#include <QUrl>

class QDialog;
class QWidget;

namespace ledgrin {

// Everything the window asks of the person or hands to the desktop: file
// dialogs, message boxes, questions, opening a file or address. Tests answer
// through their own implementation.
class IUserDialogs {
public:
    virtual ~IUserDialogs() = default;
    // The chosen files (several allowed); empty on Cancel. startPath is a
    // folder, or a folder and file name to preselect.
    virtual QStringList OpenFiles(QWidget* parent, const QString& title, const QString& startPath,
                                  const QString& filter) = 0;
    // The chosen file name; empty on Cancel. The dialog asks before replacing
    // the very name chosen.
    virtual QString SaveFile(QWidget* parent, const QString& title, const QString& startPath,
                             const QString& filter) = 0;
    virtual void ShowMessage(QWidget* parent, const TAppMessage& message) = 0;
    // A yes/no question; true for yes.
    virtual bool Confirm(QWidget* parent, const QString& question) = 0;
    virtual void ShowAbout(QWidget* parent, const QString& title, const QString& text) = 0;
    // Opens a file with its application, or an address in the browser.
    virtual void OpenUrl(const QUrl& url) = 0;
    // Shows one of the window's own dialogs (the column-mapping dialog) modally;
    // true when it ended with OK. Tests drive the real dialog's controls here
    // instead of running it modally.
    virtual bool RunDialog(QDialog& dialog);
};

// The standard dialogs and the desktop's "open".
class TStandardDialogs : public IUserDialogs {
public:
    QStringList OpenFiles(QWidget* parent, const QString& title, const QString& startPath,
                          const QString& filter) override;
    QString SaveFile(QWidget* parent, const QString& title, const QString& startPath,
                     const QString& filter) override;
    void ShowMessage(QWidget* parent, const TAppMessage& message) override;
    bool Confirm(QWidget* parent, const QString& question) override;
    void ShowAbout(QWidget* parent, const QString& title, const QString& text) override;
    void OpenUrl(const QUrl& url) override;
};

} // namespace ledgrin
