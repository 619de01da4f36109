#include "gui/translation/language_menu_filler.h"

#include <QAction>
#include <QMenu>

namespace ledgrin {

namespace {

// Marks the actions this function made, so a refill removes only those (tag 0 is left to others).
constexpr char kLanguageEntry[] = "ledgrinLanguageEntry";

} // namespace

void FillLanguageMenu(QMenu& menu, const TLanguageMenu& model, QAction* submit,
                      const std::function<void(const QString& code)>& choose) {
    for (QAction* action : menu.actions()) {
        if (action->property(kLanguageEntry).isValid()) {
            menu.removeAction(action);
            // Later: the menu may be rebuilt while one of its actions is being handled.
            action->setParent(nullptr);
            action->deleteLater();
        }
    }
    if (submit)
        submit->setEnabled(model.SubmitEnabled);
    for (const TLanguageItem& item : model.Items) {
        QAction* action = menu.addAction(item.Caption);
        action->setObjectName(QStringLiteral("mnLanguage_") + item.Language);
        action->setProperty(kLanguageEntry, item.Language);
        action->setCheckable(true);
        action->setChecked(item.Checked);
        const QString code = item.Language;
        const bool current = item.Checked;
        QObject::connect(action, &QAction::triggered, &menu, [choose, code, current] {
            if (!current && choose)
                choose(code);
        });
    }
}

} // namespace ledgrin
