// Combo boxes of the dialogs and pages: the colour of network layers, the pipe material
// from the catalogue and one size profile of that material. Their items are drawn through
// ui::DC so the drawing is the same on screen and in tests.
#pragma once

#include "ui/DC.h"
#include "ui/Window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

class CVyxMaterial;
class CVyxProfil;
class CVyxSezMaterialu;

// The placeholder shown when the selected objects differ.
inline const wchar_t* const TEXT_SMISENE = L"*******";

// Draws one item of a combo: the highlight of the current row, an optional colour swatch
// and the text.
void KresliPolozkuComba(ui::DC& dc, const ui::Rect& r, const std::wstring& text, bool vybrana,
                        const ui::Color* vzorek);

// A combo whose items are painted by KresliPolozku through ui::DC.
class CVyxKresleneCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CVyxKresleneCombo(QWidget* parent = nullptr);
    virtual void KresliPolozku(ui::DC& dc, const ui::Rect& r, int polozka, bool vybrana) const;
};

// The CAD program's indexed colours 1..255 for the colours of network layers.
class CVyxColorComboBox : public CVyxKresleneCombo {
    Q_OBJECT
public:
    static constexpr int NENALEZENO = -101;
    explicit CVyxColorComboBox(QWidget* parent = nullptr);

    // Base list (colours 1..7, the recent ones, "Jiná barva..."), then shows the stored colour.
    virtual void OnComboBoxInit();
    // Adds the stored colour to the recent ones when missing (and tells the parent), selects it,
    // else colour 7.
    void ZobrazBarvu();
    // The stored index becomes the colour index of the current item.
    void PrevezmiVolbu();
    // The colour dialog; true when a colour was chosen (the parent is told).
    virtual bool OnSelectOther();

    int GetBarva() const { return m_iBarva; }
    void SetBarva(int barva) { m_iBarva = barva; }

    // The host combo's operations.
    int NajdiBarvu(int barva) const;       // item index or NENALEZENO
    int BarvaPolozky(int polozka) const;   // -1 for none or the "other" entry
    int BarvaVybrane() const { return BarvaPolozky(currentIndex()); }
    void PridejNedavnou(int barva);
    const std::vector<int>& Nedavne() const { return m_Nedavne; }
    void KresliPolozku(ui::DC& dc, const ui::Rect& r, int polozka, bool vybrana) const override;

private:
    void postavSeznam();
    void naVolbu(int polozka);
    int m_iBarva = 7;
    int m_iZobrazena = 7;   // the last colour shown (not "Jiná barva...")
    std::vector<int> m_Nedavne;
};

// The drop-down list of the material combo with a tip of the material under the mouse.
class CTooltipListBox : public QObject {
    Q_OBJECT
public:
    CTooltipListBox() = default;
    void Prevezmi(QAbstractItemView* seznam);
    QAbstractItemView* Seznam() const { return m_pSeznam; }
    // Point in the list's client coordinates (used only from the mouse).
    void UpdateTip(bool mys, ui::Point bod);
    void HideTip();
    int PosledniPolozka() const { return m_iPosledni; }
    bool TipAktivni() const { return m_bAktivni; }
    const std::wstring& TextTipu() const { return m_sText; }
    ui::Point PoziceTipu() const { return m_Pozice; }  // screen coordinates
    int PocetZmenTextu() const { return m_iZmenTextu; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void skryj();
    QPointer<QAbstractItemView> m_pSeznam;
    std::uint64_t m_uIdNastroje = 1;
    int m_iPosledni = -1;
    bool m_bAktivni = false;
    std::wstring m_sText;
    ui::Point m_Pozice;
    int m_iZmenTextu = 0;
};

// The record that follows the notification header of a material choice.
struct VyxVolbaMaterialu {
    CVyxMaterial* material = nullptr;
    CVyxProfil* profil = nullptr;
};

class CVyxProfCombo;

class CVyxMatCombo : public CVyxKresleneCombo {
    Q_OBJECT
public:
    CVyxMatCombo(CVyxProfCombo* profily, CVyxSezMaterialu* katalog, bool smisene, QWidget* parent = nullptr);

    void FillMaterials(CVyxMaterial* aktualni, CVyxProfil** profil, std::uint64_t filtr);
    CVyxProfil* SelectMaterial(CVyxMaterial* material, CVyxProfil* profil);
    CVyxMaterial* Material(int polozka) const;
    CVyxMaterial* VybranyMaterial() const { return Material(currentIndex()); }
    int IndexSmisene() const { return m_iSmisene; }
    CTooltipListBox& Seznam() { return m_Seznam; }

    // The user chose an item (the combo's own selection notice).
    void OnSelChange();
    void showPopup() override;
    void hidePopup() override;

signals:
    // The choice reached the parent after the combo handled it.
    void zmenaVyberu();

private:
    void odeberSmisene();
    CVyxProfCombo* m_pProfily;
    CVyxSezMaterialu* m_pKatalog;
    CTooltipListBox m_Seznam;
    bool m_bSmisene;
    int m_iSmisene = -1;
};

class CVyxProfCombo : public CVyxKresleneCombo {
    Q_OBJECT
public:
    explicit CVyxProfCombo(bool smisene, QWidget* parent = nullptr);
    // The profile pointer is in and out; returns the selected item.
    int FillProfiles(CVyxMaterial* material, CVyxProfil** profil);
    void SelectProfile(CVyxProfil* profil);
    CVyxProfil* Profil(int polozka) const;
    CVyxProfil* VybranyProfil() const { return Profil(currentIndex()); }
    int IndexSmisene() const { return m_iSmisene; }
    void OnSelChange();

signals:
    void zmenaVyberu();

private:
    void odeberSmisene();
    int m_bSmisene;
    int m_iSmisene = -1;
};
