// Restores a form's position and the values of its controls from the registry store, under
// "Software\<application title>\<form name>": "Position" (Left, Top, Width, Height,
// WindowState) and "Values" (one value per control, found by object name, and a font dialog's
// font as name, size, colour and styles). It only reads: nothing in the program writes these.
#pragma once

#include <string>

#include <QFont>
#include <QObject>

class QWidget;

namespace qvx {

// A font dialog as a form keeps it: the font (and colour) it was given, the dialog itself
// only while it runs. The font keeps the family asked for even when it is not installed.
class TFontDialog final : public QObject {
    Q_OBJECT

public:
    TFontDialog(const QString &name, QObject *parent);
    QFont Font;
    int Color = 0; // $00BBGGRR
    // The system font dialog on Font; true (and Font changed) when confirmed.
    bool Execute(QWidget *parent);
};

class Registry;

class TFormSettings {
public:
    // The form whose position is restored and, by default, whose controls are.
    explicit TFormSettings(QWidget &form);

    bool SavePosition = true;
    bool SaveValues = false; // kept with the component; nothing writes
    bool LoadValues = false;
    QWidget *RootControl = nullptr; // null: the form

    // "Software\<application title>\<form name>" unless set.
    std::string KeyName() const;
    void SetKeyName(std::string key) { m_keyName = std::move(key); }

    // The position with SavePosition, the controls' values with LoadValues.
    void LoadSettings();
    // The controls' values alone (what the LoadValues step does).
    void LoadControlValues();

private:
    void loadPosition(const Registry &registry, const std::string &key);
    void loadFont(const Registry &registry, const std::string &key, TFontDialog &dialog);

    QWidget &m_form;
    std::string m_keyName;
};

} // namespace qvx
