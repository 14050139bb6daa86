// The SX project wizard's window "New project": seven pages over the wizard model
// (ide/build/core/zdwsxwiz.h). The window copies its controls into the model, calls the page
// refreshers and shows what they computed; no rule of the model is repeated here.
#pragma once

#include <array>
#include <vector>

#include <QDialog>

#include "ide/build/core/zdwsxwiz.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QTableWidget;

namespace qvx {

class NumericEdit;

class Tfzdwsxwiz final : public QDialog {
    Q_OBJECT
public:
    // The model has run update_general_page; the window shows it.
    explicit Tfzdwsxwiz(TSxWizard &model, QWidget *parent = nullptr);

    TSxWizard &Model() { return m_model; }
    void SetMainName(const std::string &name);

    // The page on show, by its name; ShowPage also runs the page's refresher.
    std::string PageName() const;
    void ShowPage(const std::string &name);

    // Controls the tests reach.
    QTabBar *Tabs() const { return m_tabs; }
    QComboBox *DeviceCombo() const { return m_device; }
    QComboBox *OscillatorCombo() const { return m_oscillator; }
    QComboBox *TimerMode(int timer) const { return m_timers[timer].mode; }
    NumericEdit *TimerGoal(int timer) const { return m_timers[timer].goal; }
    QGroupBox *TimerPanel(int timer) const { return m_timers[timer].box; }
    QLabel *TimerLine(int timer, int line) const { return m_timers[timer].lines[line]; }
    QListWidget *DriverList() const { return m_drivers; }
    QTableWidget *PinGrid() const { return m_pins; }
    QLabel *ComparatorLabel() const { return m_comparatorText; }
    QPushButton *ViewCodeButton() const { return m_viewCode; }
    QPushButton *HelpButton() const { return m_help; }
    QLabel *MainNameLabel() const { return m_mainName; }

    // OK takes the controls of the page on show into the model first.
    void accept() override;

private:
    struct TimerControls {
        QGroupBox *box = nullptr;
        QComboBox *mode = nullptr;
        QCheckBox *external = nullptr;
        QComboBox *edge = nullptr;
        QComboBox *prescale = nullptr;
        QWidget *compareBox = nullptr;
        NumericEdit *compare1 = nullptr;
        NumericEdit *compare2 = nullptr;
        QWidget *goalBox = nullptr;
        NumericEdit *goal = nullptr;
        NumericEdit *duty = nullptr;
        std::array<QLabel *, 3> lines{};
    };

    QWidget *buildGeneral();
    QWidget *buildCommunications();
    QWidget *buildTimers();
    QWidget *buildOther();
    QWidget *buildInterrupts();
    QWidget *buildDrivers();
    QWidget *buildPins();
    QGroupBox *buildTimerPanel(int timer);

    // Controls to the model, and the model back to the controls.
    void collect();
    void showGeneral();
    void showCommunications();
    void showTimers();
    void showOther();
    void showTimerPanel(int timer);
    void showInterrupts();
    void showPins();
    void pinEdited(int row);

    void deviceChanged();
    void oscillatorChanged();
    void timerChanged(int timer);
    void comparatorStep(bool up);
    void viewCode();

    TSxWizard &m_model;
    bool m_showing = false; // controls are being filled from the model

    QLabel *m_mainName = nullptr;
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_pages = nullptr;
    QPushButton *m_viewCode = nullptr;
    QPushButton *m_help = nullptr;

    QComboBox *m_device = nullptr;
    NumericEdit *m_clock = nullptr;
    QComboBox *m_oscillator = nullptr;
    QCheckBox *m_fiveBit = nullptr;
    QCheckBox *m_restartWdt = nullptr;

    QCheckBox *m_useRs232 = nullptr;
    NumericEdit *m_baud = nullptr;
    QComboBox *m_parity = nullptr;
    QComboBox *m_xmit = nullptr;
    QComboBox *m_rcv = nullptr;
    std::vector<QWidget *> m_rs232Controls;
    QCheckBox *m_useI2c = nullptr;
    QComboBox *m_sda = nullptr;
    QComboBox *m_scl = nullptr;
    std::vector<QWidget *> m_i2cControls;

    QRadioButton *m_timer0Internal = nullptr;
    QRadioButton *m_timer0External = nullptr;
    NumericEdit *m_timer0Frequency = nullptr;
    QComboBox *m_wdt = nullptr;
    QButtonGroup *m_resolution = nullptr;
    std::array<QRadioButton *, 9> m_resolutionButtons{};
    std::array<QLabel *, 9> m_resolutionTimes{};
    QLabel *m_overflow = nullptr;

    std::array<TimerControls, 2> m_timers;
    QLabel *m_comparatorText = nullptr;

    QCheckBox *m_timer0Overflow = nullptr;
    std::array<QCheckBox *, 2> m_timerOverflow{}, m_timerCapture{}, m_timerCompare{};
    QCheckBox *m_oneIsr = nullptr;
    std::array<QCheckBox *, 8> m_externalB{}, m_fallingB{};

    QListWidget *m_drivers = nullptr;
    QTableWidget *m_pins = nullptr;
};

} // namespace qvx
