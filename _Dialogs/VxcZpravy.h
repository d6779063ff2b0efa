// The private messages between the main dialog and its tab pages, the selection record the
// main dialog shares with them, and the two records that travel with WWVC_FROM_TAB.
// Every message is sent (ui::send) and runs inside the sender's call; only request 3 is
// posted. The records live on the sender's stack for the call: receivers keep no address.
#pragma once

#include <cstdint>
#include <unordered_set>

class CVyxObj;
class CVyxBaseCont;

// WM_APP + 1012 .. 1022.
enum : unsigned {
    WWVC_PROJECT_RESET = 0x83F4,    // the project was loaded or bound again: to every page
    WWVC_CAN_SWITCH_TAB = 0x83F5,   // to the current page before a click leaves it; 1 = stay
    WWVC_CAN_CHANGE_SEL = 0x83F6,   // to the current page before the tree selection changes; non-zero = keep
    WWVC_CLEAR_TREES = 0x83F7,      // the trees hold plain pointers: empty them before objects go
    WWVC_FROM_TAB = 0x83F8,         // a request: wParam its data, lParam its code
    WWVC_SPIN_VALUE = 0x83FB,       // the decimal spin offers a value to its parent
    WWVC_VALUE_COMMITTED = 0x83FC,  // a validated edit commits its value
    WWVC_COLOR_CHOSEN = 0x83FD,     // a colour combo reports a colour
    WWVC_ROWS_GONE = 0x83FE,        // posted by a page to itself: rows went with their objects
};

// The request codes of WWVC_FROM_TAB.
enum : int {
    POZADAVEK_FILTR = 1,           // wParam the new display filter
    POZADAVEK_VYBER = 2,           // wParam STabVyber*: to the current page
    POZADAVEK_ZMENA_VYBERU = 3,    // posted by the main dialog to itself after a tree selection change
    POZADAVEK_OBNOV_STRANKU = 4,   // wParam STabObjekt*: a page to itself after changing the model
    POZADAVEK_OBNOV_STROM = 5,     // wParam STabVyber* with the container only, or 0
    POZADAVEK_NOVA_STRANKA = 6,    // wParam the newly shown page's window
    POZADAVEK_VYBER_OBJEKT = 7,    // wParam STabObjekt*: select its object in the main tree
    POZADAVEK_PREKRESLI = 8,       // redraw the trees after a name changed
    POZADAVEK_REZIM_STROMU = 9,    // wParam 1 existing networks, 0 designed networks
    POZADAVEK_MATERIALY = 10,      // switch 0x2 changed: the page refreshes the materials it offers
};

// The selection of the main tree, shared with the pages by address (request 2); pages only
// read it.
class CVxcVyberObjektu {
public:
    enum : uint8_t { NAVRHOVANE = 0, STAVAJICI = 1 };

    std::unordered_set<CVyxObj*> m_Vybrane;              // selected in the designed-network tree
    CVyxObj* m_pAktualni[2] = {nullptr, nullptr};        // current object of each tree mode
    uint8_t m_uRezim = NAVRHOVANE;

    CVyxObj* Aktualni() const { return m_pAktualni[m_uRezim & 1]; }
    // The current object of the current mode; in the designed mode it joins the set.
    void NastavAktualni(CVyxObj* objekt)
    {
        m_pAktualni[m_uRezim & 1] = objekt;
        if (m_uRezim == NAVRHOVANE && objekt)
            m_Vybrane.insert(objekt);
    }
    // No current object in the current mode; in the designed mode the set is emptied too.
    void ZrusAktualni()
    {
        m_pAktualni[m_uRezim & 1] = nullptr;
        if (m_uRezim == NAVRHOVANE)
            m_Vybrane.clear();
    }
    // Out of the set; a current designed object that leaves gives way to another member.
    void Odeber(CVyxObj* objekt)
    {
        m_Vybrane.erase(objekt);
        if (m_pAktualni[NAVRHOVANE] == objekt)
            m_pAktualni[NAVRHOVANE] = m_Vybrane.empty() ? nullptr : *m_Vybrane.begin();
    }
    void ZrusVse()
    {
        m_pAktualni[0] = m_pAktualni[1] = nullptr;
        m_Vybrane.clear();
    }
};

// With requests 2, 3, 5 and 6.
struct STabVyber {
    const CVxcVyberObjektu* m_pVyber = nullptr;
    CVyxBaseCont* m_pKontejner = nullptr;
    int32_t m_iSloupec = 0;
};

// With requests 4 and 7.
struct STabObjekt {
    CVyxObj* m_pObjekt = nullptr;
    uint32_t m_uFiltr = 0;
    CVyxBaseCont* m_pKontejner = nullptr;
    int32_t m_iSloupec = 0;
};
