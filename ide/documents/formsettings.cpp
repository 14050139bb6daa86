/*
 * Fills a window's geometry, its state and its controls from values in the current user's registry
 * store. LoadSettings() is the entry: it restores the position from the "Position" key and, when
 * asked, goes on to LoadControlValues(), which walks the child widgets and then the font dialogs
 * under the "Values" key. Each read passes the present value as the default, so an entry missing
 * from the store leaves that property as the form was designed.
 */
#include "ide/documents/formsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

#include "platform/registry.h"
#include "ui/qttext.h"

namespace qvx {

namespace {

constexpr RegistryRoot kRoot = RegistryRoot::CurrentUser;

bool equalsIgnoringCase(const std::string &text, const char *word)
{
    return qtText(text).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Booleans are kept as integers, as the store has no type of their own.
bool readBool(const Registry &registry, const std::string &key, const std::string &name,
              bool current)
{
    // The current state goes in as 1 or 0 for the default; a stored number other than 0 counts as
    // true, so 2 or -1 reads as ticked.
    return registry.ReadInteger(kRoot, key, name, current ? 1 : 0) != 0;
}

} // namespace

TFontDialog::TFontDialog(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

bool TFontDialog::Execute(QWidget *parent)
{
    bool ok = false;
    // getFont returns a font even on cancel, so the result is taken over only when ok is set.
    // Color is not touched here.
    const QFont chosen = QFontDialog::getFont(&ok, Font, parent);
    if (ok)
        Font = chosen;
    return ok;
}

TFormSettings::TFormSettings(QWidget &form) : m_form(form) {}

std::string TFormSettings::KeyName() const
{
    // A key set by hand replaces the whole path, application and form name included. Otherwise a
    // form named "Main" in an application shown as "App" gives "Software\App\Main".
    if (!m_keyName.empty())
        return m_keyName;
    return "Software\\" + QGuiApplication::applicationDisplayName().toStdString() + "\\" +
           m_form.objectName().toStdString();
}

void TFormSettings::LoadSettings()
{
    // A form embedded in another widget has no window position of its own, and its control values
    // are skipped here too; LoadControlValues() can still be called directly.
    if (!m_form.isWindow())
        return;
    const Registry registry;
    if (SavePosition)
        loadPosition(registry, KeyName() + "\\Position");
    if (LoadValues)
        LoadControlValues();
}

void TFormSettings::loadPosition(const Registry &registry, const std::string &key)
{
    const QRect designed = m_form.geometry();
    const int left = registry.ReadInteger(kRoot, key, "Left", designed.x());
    const int top = registry.ReadInteger(kRoot, key, "Top", designed.y());
    const int width = registry.ReadInteger(kRoot, key, "Width", designed.width());
    const int height = registry.ReadInteger(kRoot, key, "Height", designed.height());
    // The geometry goes in before the state, so that a maximized or minimized window has these
    // bounds to return to.
    m_form.setGeometry(left, top, width, height);
    const std::string state = registry.ReadString(kRoot, key, "WindowState", "Normal");
    // Both bits are cleared first so that at most one of them is set afterwards; other bits, such
    // as full screen, stay. A text that is neither word means a normal window.
    Qt::WindowStates states = m_form.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (equalsIgnoringCase(state, "MINIMIZED"))
        states |= Qt::WindowMinimized;
    else if (equalsIgnoringCase(state, "MAXIMIZED"))
        states |= Qt::WindowMaximized;
    m_form.setWindowState(states);
}

void TFormSettings::LoadControlValues()
{
    const Registry registry;
    const std::string key = KeyName() + "\\Values";
    QWidget &root = RootControl ? *RootControl : m_form;
    // The search covers nested children but not the root itself. Two controls with the same object
    // name read the same entry.
    for (QWidget *control : root.findChildren<QWidget *>()) {
        const std::string name = control->objectName().toStdString();
        if (name.empty())
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            edit->setText(qtText(
                registry.ReadString(kRoot, key, name, edit->text().toStdString())));
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
            memo->setPlainText(qtText(
                registry.ReadString(kRoot, key, name, memo->toPlainText().toStdString())));
        } else if (auto *rich = qobject_cast<QTextEdit *>(control)) {
            rich->setPlainText(qtText(
                registry.ReadString(kRoot, key, name, rich->toPlainText().toStdString())));
        } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
            check->setChecked(readBool(registry, key, name, check->isChecked()));
        } else if (auto *radio = qobject_cast<QRadioButton *>(control)) {
            // Unchecking one of a group does nothing; the checked one of the group decides.
            if (readBool(registry, key, name, radio->isChecked()))
                radio->setChecked(true);
        } else if (auto *list = qobject_cast<QListWidget *>(control)) {
            list->setCurrentRow(registry.ReadInteger(kRoot, key, name, list->currentRow()));
        } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
            const int index = registry.ReadInteger(kRoot, key, name, combo->currentIndex());
            // -1 means no selection and is allowed. With 3 items the indexes -1 to 2 are taken,
            // and a stored 3 leaves the selection alone.
            if (index >= -1 && index < combo->count())
                combo->setCurrentIndex(index);
        }
    }
    // Font dialogs are plain QObjects, so the widget search above does not find them.
    for (TFontDialog *dialog : root.findChildren<TFontDialog *>())
        if (!dialog->objectName().isEmpty())
            loadFont(registry, key, *dialog);
}

void TFormSettings::loadFont(const Registry &registry, const std::string &key,
                             TFontDialog &dialog)
{
    const std::string name = dialog.objectName().toStdString();
    QFont font = dialog.Font;
    font.setFamily(qtText(
        registry.ReadString(kRoot, key, name + "_Name", font.family().toStdString())));
    // pointSize() is -1 for a font sized in pixels. With nothing stored, that -1 comes back and
    // fails the test below, so the pixel size survives.
    const int size = registry.ReadInteger(kRoot, key, name + "_Size", font.pointSize());
    if (size > 0)
        font.setPointSize(size);
    dialog.Color = registry.ReadInteger(kRoot, key, name + "_Color", dialog.Color);
    font.setBold(readBool(registry, key, name + "_Bold", font.bold()));
    font.setItalic(readBool(registry, key, name + "_Italic", font.italic()));
    font.setUnderline(readBool(registry, key, name + "_Underline", font.underline()));
    font.setStrikeOut(readBool(registry, key, name + "_StrikeOut", font.strikeOut()));
    dialog.Font = font;
}

} // namespace qvx
