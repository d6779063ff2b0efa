// What the model asks of the main dialog, as one small interface of the model's own, so
// that the model never includes the user interface. The main dialog installs itself with
// NastavHlavniDialog when it opens and removes itself (nullptr) when it closes; while none
// is installed, HlavniDialog() answers an empty one that shows nothing, has no progress,
// keeps every kind in its filter and cancels every question. Tests install a recording
// fake.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CVyxMaterial;
class CVyxObj;
class CVyxSezMaterialu;
class CVyxSit;
class CVyxTrasa;

class CVyxHlavniDialog {
public:
    virtual ~CVyxHlavniDialog() = default;

    // False for the empty stand-in: code that acts only "when the main dialog exists"
    // (progress steps while reading, the reset message) asks this.
    virtual bool Existuje() const { return true; }
    // The dialog is visible and has its status bar.
    virtual bool JeViditelny() const { return false; }

    // Status bar: pane 2 "Uloženo" (true) or "Neuloženo"; pane 1 a message text.
    virtual void NastavStavUlozeni(bool /*ulozeno*/) {}
    virtual void NastavTextStavu(const std::wstring& /*text*/) {}

    // The progress control in pane 1: created on first use, range 0 to 1000, position 0.
    virtual void ProgressBar() {}
    virtual void NastavKrokProgresu(int32_t /*krok*/) {}
    virtual void KrokProgresu() {}
    virtual int32_t PoziceProgresu() const { return 0; }
    virtual void DestroyProgressBar() {}
    // A progress control is shown (an operation that runs inside another one steps the
    // outer one's bar instead of opening its own).
    virtual bool MaProgressBar() const { return false; }

    // Hand-over to the drawing for an interactive operation, and back (with the key wait
    // "\nEnter - návrat do dial logu..." when cekatNaEnter).
    virtual void GoToEditor() {}
    virtual void ReturnFromEditor(bool /*cekatNaEnter*/) {}

    // The kind filter: a mask of model kind bits (0x4 routes, 0x10 service connections).
    virtual uint32_t FiltrDruhu() const { return 0xFFFFFFFFu; }

    // The two remembered current objects; set to the project when it is emptied.
    virtual void NastavAktualniObjekty(CVyxObj* /*prvni*/, CVyxObj* /*druhy*/) {}

    // The private messages: the project was reset (passed on to every page), clear the
    // trees, the model changed (a kind code; 4 after crossings were generated).
    virtual void ProjektResetovan() {}
    virtual void VymazStromy() {}
    virtual void ModelZmenen(int32_t /*druh*/) {}

    // The route picker: lists the candidates of the network; true (OK) with the chosen
    // route. An empty list throws "Předaný vektor tras je NULL neb prázdný".
    bool VyberTrasu(const std::vector<CVyxTrasa*>& kandidati, CVyxSit* sit, CVyxTrasa*& vybrana);

    // The name dialog: edits jmeno; true (OK) with the name. The model passes
    // as titulek the label shown above the edit ("Zadej vlastní jméno lomového bodu") and
    // as popisek the window caption ("Jméno přidaného lomového bodu:"); zaskrtnuto gets the
    // do-not-ask box after either button. CVxcDlgGetName::Zadej takes these arguments as
    // they come.
    virtual bool ZadejJmeno(std::wstring& /*jmeno*/, const std::wstring& /*titulek*/,
                            const std::wstring& /*popisek*/, const std::wstring& /*textZaskrtnuti*/,
                            bool& /*zaskrtnuto*/)
    {
        return false;
    }

    // Takes control back from the drawing with a view slot: 0 the plan view, 1 the profile
    // view, 2 none remembered (the view heights stay as they are).
    virtual void NavratZEditoru(int /*slotPohledu*/, bool cekatNaEnter) { ReturnFromEditor(cekatNaEnter); }

    // The material chooser on the project's list, offering the materials of the usage and
    // network-kind masks, with the document locked while it is open; true (OK) with the
    // chosen material. The stand-in cancels.
    virtual bool VyberMaterial(CVyxSezMaterialu& /*materialy*/, uint32_t /*maskaPouziti*/, uint32_t /*maskaSiti*/,
                               CVyxMaterial*& /*vybrany*/)
    {
        return false;
    }

protected:
    // The picker itself, given a non-empty list (CVxcDlgVyberTrasu::Vyber).
    virtual bool OtevriVyberTrasy(const std::vector<CVyxTrasa*>& /*kandidati*/, CVyxSit* /*sit*/,
                                  CVyxTrasa*& /*vybrana*/)
    {
        return false;
    }
};

// Whoever keeps model objects by their address (the rows of the dialogs' trees, the
// dialogs' current objects): told by every model object as it goes, before its memory is
// freed, so that it lets go at once. The object is half destroyed by then: only its
// address may be compared, nothing read. The main dialog registers while it exists; tests
// may register their own. No exception leaves ObjektZanika.
class CVyxPozorovatelZaniku {
public:
    virtual ~CVyxPozorovatelZaniku() = default;
    virtual void ObjektZanika(const CVyxObj* objekt) noexcept = 0;
};
// Registration; an observer registered twice is told once. Observers are told in the order
// they registered.
void PridejPozorovateleZaniku(CVyxPozorovatelZaniku* pozorovatel);
void OdeberPozorovateleZaniku(CVyxPozorovatelZaniku* pozorovatel);
// Called by CVyxObj's destructor: the project forgets the object as its current ones, then
// every observer is told.
void OznamZanikObjektu(const CVyxObj* objekt) noexcept;

// The installed main dialog, or the empty stand-in; never null.
CVyxHlavniDialog& HlavniDialog();
// Installs the main dialog (not owned); nullptr removes it.
void NastavHlavniDialog(CVyxHlavniDialog* dialog);

// The round trip to the drawing for one interactive operation: GoToEditor when made, the
// return with the view slot when it goes, also when an exception passes.
class CVyxVEditoru {
public:
    explicit CVyxVEditoru(int slotPohledu = 0, bool cekatNaEnter = false)
        : m_iSlot(slotPohledu), m_bCekat(cekatNaEnter)
    {
        HlavniDialog().GoToEditor();
    }
    ~CVyxVEditoru()
    {
        // Runs while an exception may be on its way: a failing return must not end the program.
        try {
            HlavniDialog().NavratZEditoru(m_iSlot, m_bCekat);
        } catch (...) {
        }
    }
    CVyxVEditoru(const CVyxVEditoru&) = delete;
    CVyxVEditoru& operator=(const CVyxVEditoru&) = delete;

private:
    int m_iSlot;
    bool m_bCekat;
};
