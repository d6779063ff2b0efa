// The base of every dialog: header text with a rule under it, the dialog's icon, balloon
// tool tips registered by control id, a minimum size equal to the first size, a yellow
// help button, hyperlinks, and hiding of the dialog's windows while the user works in
// the drawing.
#pragma once

#include "ui/DC.h"
#include "ui/Dialog.h"
#include "ui/ToolTip.h"

#include <QFont>
#include <QIcon>
#include <QPointer>

class QBoxLayout;
class QVBoxLayout;
class QPushButton;
class QShortcut;

#include <map>
#include <memory>
#include <string>
#include <vector>

// One tool tip of a dialog: its text, its own tool-tip object (a copy gets a new one)
// and the maximum width.
struct ToolTipInfo {
    explicit ToolTipInfo(const std::wstring& text);
    ToolTipInfo(const ToolTipInfo& other);
    ToolTipInfo& operator=(const ToolTipInfo& other);
    ~ToolTipInfo();

    std::wstring m_strText;
    std::unique_ptr<ui::ToolTip> m_pToolTip;
    int m_nMaxWidth = 200;
};

using ToolTipMap = std::map<int, ToolTipInfo>;

// Dialogs that have no help button pass this id (no template uses it).
constexpr int BEZ_NAPOVEDY = 16958;

// The builds of the base in the three deliverables: the catalogue editor always shows its
// own icon, titles its boxes "Viroriviz potrubí" and scales the header with the screen's
// resolution; the profile initialiser has no help button, no links and no excursions.
enum class VariantaZakladu { VyxCut, Vuvuvadaz, VyxCInit };

class CVxAcDialog : public ui::Dialog {
    Q_OBJECT
public:
    CVxAcDialog(unsigned idSablony, QWidget* rodic, const std::wstring& zahlavi, int idIkony, int idNapovedy);
    ~CVxAcDialog() override;

    // Registers a tool tip; an existing entry for the control is kept (the first text wins).
    ui::ToolTip* AddToolTip(int idPrvku, const std::wstring& text);
    static ui::ToolTip* AddToolTip(ToolTipMap& mapa, int idPrvku, const std::wstring& text);
    const ToolTipMap& ToolTipy() const { return m_ToolTipy; }
    // Another text for a registered tool tip, shown from now on.
    void ZmenToolTip(int idPrvku, const std::wstring& text);

    // Work in the drawing: hides and disables the given windows and the dialog, and
    // hands the input to the CAD main window; RestoreSavedWindows undoes it.
    void SaveAndHideWindows(std::vector<QWidget*> okna);
    void RestoreSavedWindows();
    std::size_t PocetUlozenychOken() const { return m_UlozenaOkna.size(); }

    // The painting of the header and of the help button, through a device context.
    void KresliZahlavi(ui::DC& dc, int sirkaKlienta) const;
    void KresliTlacitkoNapovedy(ui::DC& dc, const ui::Rect& r, bool stisknuto, const std::wstring& text) const;

    const std::wstring& Zahlavi() const { return m_strZahlavi; }
    const QIcon& Ikona() const { return m_Ikona; }
    const ui::Font& FontNormalni() const { return m_FontNormalni; }
    const ui::Font& FontTucny() const { return m_FontTucny; }
    // The bold font for static controls of derived dialogs.
    QFont TucnyFont() const;
    QSize PocatecniVelikost() const { return QSize(m_nPocatecniSirka, m_nPocatecniVyska); }
    int IdNapovedy() const { return m_nIdNapovedy; }
    // F1 anywhere in a dialog window: the help of the innermost dialog around the focus
    // that has a help button (a page inside the main dialog before the main dialog).
    virtual void NapovedaKlavesou();
    // Presses the dialog's own help button when it is shown and enabled.
    bool StiskniNapovedu();

    // Title of the program's message boxes ("VyxCut pro BricsCad"; the catalogue editor
    // sets its own).
    static std::wstring s_strTitulekZprav;
    // Chosen once by the program at start-up (also sets the title of the boxes).
    static void NastavVariantu(VariantaZakladu varianta);
    static VariantaZakladu Varianta() { return s_Varianta; }
    // The header's scale: the screen's horizontal resolution / 96 in the catalogue
    // editor (1 when unknown), else 1.
    double MeritkoZahlavi() const;

protected:
    struct TlacitkaOkZrusit {
        QPushButton* ok;
        QPushButton* zrusit;
    };
    // The right-aligned OK and cancel buttons at the foot of a dialog (ids IDOK and
    // IDCANCEL, OK the default), wired to onOk and onCancel and appended to the layout.
    TlacitkaOkZrusit PridejTlacitkaOkZrusit(QBoxLayout* kam, const QString& textZrusit);
    // The dialog's top-level column, its top margin leaving room for the header the base
    // paints above its rule.
    QVBoxLayout* VytvorSloupecDialogu();
    // Option buttons with consecutive ids: the offset of the checked one among `pocet`
    // from `prvniId`, -1 when none is; checking one by its id.
    int ZaskrtnutaVolba(int prvniId, int pocet) const;
    void ZaskrtniVolbu(int id);
    // A control that keeps its place in the layout while hidden.
    static void DrzMisto(QWidget* w);

    // Another header text (a dialog that names its object once it is set up).
    void NastavZahlavi(const std::wstring& zahlavi);

    bool initDialog() override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A link control was clicked.
    void OtevriOdkaz(const QString& url);

private:
    static VariantaZakladu s_Varianta;
    ToolTipMap m_ToolTipy;
    ui::Font m_FontTucny;
    ui::Font m_FontNormalni;
    std::wstring m_strZahlavi;
    QIcon m_Ikona;
    int m_nPocatecniSirka = 0;
    int m_nPocatecniVyska = 0;
    int m_nIdNapovedy;
    int m_nIdIkony;
    std::vector<std::pair<QPointer<QWidget>, bool>> m_UlozenaOkna;
    // The control of the hidden windows that had the keyboard.
    QPointer<QWidget> m_pUlozenyFokus;
    QShortcut* m_pKlavesaNapovedy = nullptr;
};
