// MyHtComboU: the owner-drawn combo boxes of the device dialogs. Each character of an item is
// drawn with its own font, colours and style; TMyHtComboPic colours a device name by its family
// and draws the digits of the part number bold black. The calibration and data-sheet dialogs
// use the same device-name combo.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QComboBox>

#include "common/devicerecord.h"
#include "ide/build/core/devicenameattributes.h"
#include "platform/color.h"

class QPainter;
class QStyleOptionViewItem;

namespace qvx {

class TMyHtComboBase : public QComboBox {
    Q_OBJECT
public:
    // May change the attributes of an item after GetLineAttributes.
    using GetAttribEvent = std::function<void(std::vector<TlineAttrib> &attributes, int index)>;
    // Draws an item in place of the combo's own drawing.
    using DrawItemEvent =
        std::function<void(QPainter &painter, const QStyleOptionViewItem &option, int index)>;

    explicit TMyHtComboBase(QWidget *parent = nullptr);

    Color HighLightColor() const { return m_highLightColor; }
    void SetHighLightColor(Color color) { m_highLightColor = color; }
    GetAttribEvent OnGetAttrib;
    DrawItemEvent OnDrawItem;

    // One element per character of the item's text: GetLineAttributes, then OnGetAttrib.
    std::vector<TlineAttrib> ItemAttributes(int index);

protected:
    virtual void GetLineAttributes(std::vector<TlineAttrib> &attributes, int index) = 0;

private:
    Color m_highLightColor = Color::system(SystemColor::Highlight);
};

class TMycolorComboBox : public TMyHtComboBase {
    Q_OBJECT
public:
    using TMyHtComboBase::TMyHtComboBase;
};

// The device-name combo: a list of device names of which one is chosen, or a name typed.
class TMyHtComboPic : public TMycolorComboBox {
    Q_OBJECT
public:
    explicit TMyHtComboPic(QWidget *parent = nullptr);

    const FamilyStyles &Styles() const { return m_styles; }

    // Fills the list with the devices of the compiler-id set (none without a device database)
    // and selects nothing.
    void ListDevices(CompilerSet compilers);
    // Fills the list with names chosen by the caller and selects nothing.
    void SetDeviceNames(const std::vector<std::string> &names);
    std::vector<std::string> DeviceNames() const;
    // The two selections a program makes; neither signals deviceChanged.
    // Selects the device; false (and nothing selected) when the list does not hold it.
    bool SelectDevice(const std::string &name);
    // Selects the item at index 1 when the list has one, else the first; nothing in an empty
    // list.
    void SelectDefaultDevice();
    // Selects the item at index; nothing for an index outside the list.
    void SelectDeviceAt(int index);
    // The chosen or typed name; empty when nothing is selected.
    std::string DeviceName() const;

signals:
    // A device was chosen from the list or a typed name was confirmed.
    void deviceChanged();

protected:
    void GetLineAttributes(std::vector<TlineAttrib> &attributes, int index) override;

private:
    void emitWhenChanged();

    FamilyStyles m_styles;
    std::string m_lastName;
};

} // namespace qvx
