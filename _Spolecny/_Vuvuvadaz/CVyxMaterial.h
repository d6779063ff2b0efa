// A pipe material of the catalogue and its size profiles (one per DN index), with their
// records in the catalogue and project files.
#pragma once

#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace os { class Archive; }

class CVyxMaterial;
class CVyxSezMaterialu;
struct ZaznamProfilu;

// The addresses of the pointers that hold a material or a profile. A large project holds
// tens of thousands of them and makes and frees them all with every open and close: a
// holder that keeps its place in the list (the model's objects) is added and removed in
// constant time, with no look-up, and is told its new place when another entry takes it.
// A holder without a place is found by a search; only a few such exist at a time. The
// order of the list is not kept.
template <class T>
struct SeznamOdkazu {
    std::vector<T**> seznam;
    // Per entry, where its holder keeps its place in the list; null for none.
    std::vector<uint32_t*> mista;

    auto begin() const { return seznam.begin(); }
    auto end() const { return seznam.end(); }
    bool empty() const { return seznam.empty(); }
    std::size_t size() const { return seznam.size(); }
    void clear()
    {
        seznam.clear();
        mista.clear();
    }
};

// Memory of the catalogue's small objects that every load makes and frees by the hundred
// (materials, the entries of its map): a thread keeps what it freed for its next ones.
void* VezmiPametKatalogu(std::size_t velikost);
void VratPametKatalogu(void* p, std::size_t velikost) noexcept;

// An allocator of single objects from that memory (arrays go the usual way).
template <class T>
struct PametKatalogu {
    using value_type = T;
    PametKatalogu() = default;
    template <class U>
    PametKatalogu(const PametKatalogu<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n == 1)
            return static_cast<T*>(VezmiPametKatalogu(sizeof(T)));
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n == 1)
            VratPametKatalogu(p, sizeof(T));
        else
            ::operator delete(p);
    }
    friend bool operator==(const PametKatalogu&, const PametKatalogu&) { return true; }
};

// Shapes of the cross-section.
enum : uint8_t { TVAR_KRUH = 0, TVAR_VEJCE = 1, TVAR_VEJCE_PRAHA = 2, TVAR_TLAMA = 3, TVAR_OBDELNIK = 4 };
// Label kinds.
enum : int32_t { POPIS_DN = 0, POPIS_D_X_T = 1, POPIS_JINY = 2 };

constexpr uint64_t FILTR_VSE = 0x1F00000003ull;
constexpr std::size_t MAX_NAZEV_MATERIALU = 20;
constexpr std::size_t MAX_VYROBCE = 25;
// Fixed text fields: N of the file layout; the memory buffer holds N units and a zero.
constexpr std::size_t N_KOD = 10;
constexpr std::size_t N_PREDPONA = 6;
// Label lengths in UTF-16 units (buffers of 15 and 6).
constexpr std::size_t MAX_POPIS = 14;
constexpr std::size_t MAX_POPIS_KRATKY = 5;

// Length of a text in UTF-16 units, the measure of every fixed buffer above.
std::size_t DelkaUtf16(const std::wstring& text);

// The editable values of one material, as the material dialogs exchange them.
struct SMaterialData {
    std::wstring m_sNazev;
    std::wstring m_sVyrobce;
    std::wstring m_sPopis;
    int32_t m_iPN = -1;
    int32_t m_iSDR = -1;
    double m_dDrsnost = -1000.0;   // -1000: the text applies
    std::wstring m_sDrsnost;
    int32_t m_iMaskaPouziti = 3;
    int32_t m_iMaskaSiti = 31;
    int32_t m_iTypPopisu = POPIS_D_X_T;
    int32_t m_iTvar = TVAR_KRUH;
    std::wstring m_sPredpona;
    std::wstring m_sPripona;
    uint8_t m_bVnitrni = 0;
    std::wstring m_sNazevVykres;

    uint64_t DejFiltr() const { return (uint64_t(uint32_t(m_iMaskaSiti)) << 32) | uint32_t(m_iMaskaPouziti); }
};

// A code of a profile (at most N_KOD UTF-16 units, as its field holds them), held in the
// profile itself: a catalogue has thousands of them, and a string of their length would take
// an allocation each.
class KodProfilu {
public:
    KodProfilu() : m_Jednotky{}, m_nDelka(0) {}
    // n units from little-endian bytes with all N_KOD units' bytes at hand: the field is
    // copied whole, so the units past n hold what follows in the bytes (never read). Defined
    // with the catalogue's reader, its only user.
    struct CelePole {};
    inline KodProfilu(CelePole, const unsigned char* b, std::size_t n) noexcept;
    // The text must fit N_KOD units (the callers cut it); a longer one is cut.
    void nastav(std::wstring_view text);
    // UTF-16 units as read from a file, without their terminator (at most N_KOD).
    void nastavJednotky(const char16_t* jednotky, std::size_t n);
    // n units (at most N_KOD) in little-endian bytes.
    void nastavBajty(const unsigned char* b, std::size_t n)
    {
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(m_Jednotky, b, 2 * n);
        else
            for (std::size_t k = 0; k < n; ++k)
                m_Jednotky[k] = static_cast<char16_t>(b[2 * k] | (b[2 * k + 1] << 8));
        m_nDelka = static_cast<uint8_t>(n);
    }
    // The text: a surrogate pair is one character, a lone surrogate stays as it is.
    std::wstring text() const;
    std::u16string_view jednotky() const { return {m_Jednotky, m_nDelka}; }

private:
    // Units past the length are not read (a shorter code keeps what a longer one left).
    char16_t m_Jednotky[N_KOD];
    uint8_t m_nDelka;
};

class CVyxProfil final {
public:
    // DN index and inner diameter from the index (its nominal diameter), wall 0.
    CVyxProfil(CVyxMaterial* material, int32_t dn);
    // A profile of the given material with the stored values and users of the other.
    CVyxProfil(CVyxMaterial* material, const CVyxProfil& other);
    CVyxProfil& operator=(const CVyxProfil& other);   // values only; users stay
    CVyxProfil(const CVyxProfil&) = delete;
    // Not virtual: nothing derives from a profile, and a catalogue holds thousands of them.
    ~CVyxProfil() = default;

    // The profile record; after a load the values are checked and the labels rebuilt.
    void Serialize(os::Archive& ar);

    int32_t GetDN() const { return m_iDN; }
    float GetVnitrni() const { return m_fVnitrni; }
    float GetStena() const { return m_fStena; }
    float GetVnejsi() const { return m_fVnitrni + 2.0f * m_fStena; }
    uint32_t GetSirka() const { return m_uSirka; }
    CVyxMaterial* GetMaterial() const { return m_pMaterial; }
    std::wstring GetKodMontaz() const { return m_sKodMontaz.text(); }
    std::wstring GetKodMaterial() const { return m_sKodMaterial.text(); }
    bool MaStejnyKodMontaz(const CVyxProfil& other) const
    {
        return m_sKodMontaz.jednotky() == other.m_sKodMontaz.jednotky();
    }
    // The labels are made when first asked for after a change.
    const std::wstring& GetPopis() const { return popisy().popis; }
    const std::wstring& GetPopisKratky() const { return popisy().kratky; }

    void NastavStenu(float stena);            // keeps the outer diameter
    void NastavVnejsiPrumer(float vnejsi);    // keeps the wall
    void NastavRozmery(float vnitrni, float stena);
    void NastavSirku(uint32_t sirka);
    void NastavKodMontaz(const std::wstring& kod);     // cut to N units
    void NastavKodMaterial(const std::wstring& kod);
    // Moves the profile to another DN index of its material; false when the index is the
    // current one, outside the table, or taken by another profile; a row under which the
    // labels would not fit is refused ("Nepodařilo se vytvořit popis") before anything moves.
    bool NastavDN(int32_t dn, bool prevzitDNJakoVnitrni);
    // The same for the dialogs, without marking the catalogue changed.
    bool ZmenDN(int32_t dn, bool prevzitDNJakoVnitrni);

    // Checks that both labels fit under the material's label settings (else throws
    // "Nepodařilo se vytvořit popis") and has them rebuilt when next asked for.
    void VytvorPopis();
    // Whether both labels of this profile fit under the label settings of the material
    // (null: the outer diameter x wall form).
    bool PopisSeVejde(const CVyxMaterial* nastaveni) const;
    // Repairs impossible loaded values; true when one was replaced.
    bool ZkontrolujHodnoty();
    bool JePouzivan() const { return m_pOdkazy && !m_pOdkazy->empty(); }
    // Deletes the profile when unused (the object is freed); false with a warning otherwise.
    bool Vymaz();

    // Usage references: addresses of holders' profile pointers. A holder that gives
    // `misto` keeps its place in the list there: the add sets it, a later move keeps it
    // current, and the removal finds the entry by it without a search.
    CVyxProfil* PridejOdkaz(CVyxProfil** odkaz, uint32_t* misto = nullptr);
    void OdeberOdkaz(CVyxProfil** odkaz, const uint32_t* misto = nullptr);
    void PresmerujOdkazy();
    const std::vector<CVyxProfil**>& DejOdkazy() const;
    void VymazOdkazy()
    {
        if (m_pOdkazy)
            m_pOdkazy->clear();
    }

    // A catalogue makes and frees profiles by the thousand: their memory comes from shared
    // blocks of many profiles, or, for a loaded material, from one block of its own.
    static void* operator new(std::size_t velikost);
    // Only for a constructor that throws; a delete of a profile goes through the one below.
    static void operator delete(void* p, std::size_t velikost) noexcept;
    // A profile in its material's block leaves its place to the block, which its material
    // frees as a whole.
    static void operator delete(CVyxProfil* p, std::destroying_delete_t) noexcept;

private:
    friend class CVyxMaterial;
    // A profile about to be read (its record checks the labels).
    struct ProNacteni {};
    CVyxProfil(CVyxMaterial* material, ProNacteni) : m_iDN(0), m_pMaterial(material) {}
    // A profile of a record decoded where its bytes lie (not yet checked); `vBloku` when made
    // in its material's block.
    inline CVyxProfil(CVyxMaterial* material, const ZaznamProfilu& zaznam, bool vBloku) noexcept;
    // The record as Serialize loads it (inline in the catalogue's own code, which reads
    // thousands of them).
    inline void nacti(os::Archive& ar);
    // A record of the current version whose bytes are all at hand, decoded in place; false
    // (nothing read) for any other, which then goes field by field.
    inline bool nactiVCelku(os::Archive& ar);
    // The values (DN, sizes, width, codes), neither the labels nor the users.
    void prevezmiHodnoty(const CVyxProfil& other);
    void nactiPoPolozkach(os::Archive& ar);
    // The checks of a loaded record: values repaired, labels checked.
    inline void zkontrolujNactene();
    void OznacZmenu();
    bool presun(int32_t dn, bool prevzitDN);
    // Sets both sizes when the labels fit with them; else throws "Nepodařilo se vytvořit
    // popis" and changes nothing.
    void zmenRozmery(float vnitrni, float stena);

    // The label texts live apart: most profiles of a catalogue never show theirs.
    struct Popisy {
        std::wstring popis;
        std::wstring kratky;
    };
    const Popisy& popisy() const
    {
        if (!m_bPopisPlatny)
            sestavPopisy();
        return *m_pPopisy;
    }
    void sestavPopisy() const;
    // The users list, made with the first user: most profiles of a catalogue have none.
    SeznamOdkazu<CVyxProfil>& odkazy();
    // Tells the material that a profile holds memory of its own (labels, users): its
    // destructor then runs for every profile of the blocks.
    void drziPamet() const;

    int32_t m_iDN = -1;
    float m_fVnitrni = 0.0f;
    float m_fStena = 0.0f;
    uint32_t m_uSirka = 0;
    CVyxMaterial* m_pMaterial = nullptr;
    KodProfilu m_sKodMontaz;
    KodProfilu m_sKodMaterial;
    mutable bool m_bPopisPlatny = false;
    bool m_bVBloku = false;   // made in its material's block of profiles
    // What the destructor reads lies together. Whatever makes one of these calls drziPamet.
    mutable std::unique_ptr<Popisy> m_pPopisy;
    std::unique_ptr<SeznamOdkazu<CVyxProfil>> m_pOdkazy;

public:
    // Row handle of the profile in the dialogs' tree list; not stored.
    void* m_hPolozka = nullptr;
};

// The profiles of a material by DN index: a material has at most one per row of the DN
// table, so a slot per row, in the order of the table, with no node per profile. It answers
// as a map from the index to the owning pointer; iteration skips the empty slots.
class MapaProfilu {
public:
    using key_type = int32_t;
    using mapped_type = std::unique_ptr<CVyxProfil>;
    using value_type = std::pair<const int32_t, std::unique_ptr<CVyxProfil>>;
    using size_type = std::size_t;

    template <bool Konst>
    class Iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = MapaProfilu::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Konst, const value_type*, value_type*>;
        using reference = std::conditional_t<Konst, const value_type&, value_type&>;

        Iterator() = default;
        Iterator(pointer slot, pointer prvni, pointer konec) : m_pSlot(slot), m_pPrvni(prvni), m_pKonec(konec) {}
        template <bool K = Konst>
            requires K
        Iterator(const Iterator<false>& o) : m_pSlot(o.m_pSlot), m_pPrvni(o.m_pPrvni), m_pKonec(o.m_pKonec)
        {
        }

        reference operator*() const { return *m_pSlot; }
        pointer operator->() const { return m_pSlot; }
        Iterator& operator++()
        {
            do
                ++m_pSlot;
            while (m_pSlot != m_pKonec && !m_pSlot->second);
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator t = *this;
            ++*this;
            return t;
        }
        Iterator& operator--()
        {
            do
                --m_pSlot;
            while (m_pSlot != m_pPrvni && !m_pSlot->second);
            return *this;
        }
        Iterator operator--(int)
        {
            Iterator t = *this;
            --*this;
            return t;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_pSlot == b.m_pSlot; }

    private:
        friend class MapaProfilu;
        friend class Iterator<!Konst>;
        pointer m_pSlot = nullptr;
        pointer m_pPrvni = nullptr;
        pointer m_pKonec = nullptr;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    MapaProfilu() : m_Sloty(sloty(std::make_integer_sequence<int32_t, POCET_DN>{})) {}
    MapaProfilu(const MapaProfilu&) = delete;
    MapaProfilu& operator=(const MapaProfilu&) = delete;

    std::size_t size() const { return m_nPocet; }
    bool empty() const { return m_nPocet == 0; }
    static bool platny(int32_t dn) { return dn >= 0 && dn < POCET_DN; }

    iterator begin() { return zacatek<iterator>(m_Sloty.data(), 0); }
    iterator end() { return na<iterator>(m_Sloty.data(), POCET_DN); }
    const_iterator begin() const { return zacatek<const_iterator>(m_Sloty.data(), 0); }
    const_iterator end() const { return na<const_iterator>(m_Sloty.data(), POCET_DN); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    std::size_t count(int32_t dn) const { return platny(dn) && m_Sloty[dn].second ? 1 : 0; }
    // The profile of the index (null when none): the look-up by index.
    CVyxProfil* dej(int32_t dn) const { return platny(dn) ? m_Sloty[dn].second.get() : nullptr; }
    iterator find(int32_t dn) { return count(dn) ? na<iterator>(m_Sloty.data(), dn) : end(); }
    const_iterator find(int32_t dn) const { return count(dn) ? na<const_iterator>(m_Sloty.data(), dn) : end(); }
    // The first profile whose index is not below dn.
    iterator lower_bound(int32_t dn) { return zacatek<iterator>(m_Sloty.data(), dn); }
    const_iterator lower_bound(int32_t dn) const { return zacatek<const_iterator>(m_Sloty.data(), dn); }

    // Takes the profile for its index; false (the profile freed) when the index is taken or
    // outside the table.
    std::pair<iterator, bool> emplace(int32_t dn, std::unique_ptr<CVyxProfil> profil)
    {
        if (!platny(dn) || m_Sloty[dn].second)
            return {end(), false};
        m_Sloty[dn].second = std::move(profil);
        ++m_nPocet;
        return {na<iterator>(m_Sloty.data(), dn), true};
    }
    // The same for a profile of an index inside the table, without an iterator: false (the
    // profile not taken) when the index is taken.
    bool vloz(int32_t dn, CVyxProfil* profil) noexcept
    {
        std::unique_ptr<CVyxProfil>& slot = m_Sloty[static_cast<std::size_t>(dn)].second;
        if (slot)
            return false;
        slot.reset(profil);
        ++m_nPocet;
        return true;
    }
    // Takes the profile out of its slot (empty when none).
    std::unique_ptr<CVyxProfil> extract(int32_t dn)
    {
        if (!count(dn))
            return nullptr;
        --m_nPocet;
        return std::move(m_Sloty[dn].second);
    }
    iterator erase(const_iterator it)
    {
        const auto i = static_cast<int32_t>(it.m_pSlot - m_Sloty.data());
        extract(i);
        return zacatek<iterator>(m_Sloty.data(), i + 1);
    }
    void clear()
    {
        for (auto& slot : m_Sloty)
            slot.second.reset();
        m_nPocet = 0;
    }
    // Lets go of every profile without freeing it (their owner frees them otherwise).
    void zapomen()
    {
        for (auto& slot : m_Sloty)
            (void)slot.second.release();
        m_nPocet = 0;
    }

private:
    template <int32_t... I>
    static std::array<value_type, POCET_DN> sloty(std::integer_sequence<int32_t, I...>)
    {
        return {value_type(I, nullptr)...};
    }
    template <class It, class Slot>
    static It na(Slot* sloty, int32_t i)
    {
        return It(sloty + i, sloty, sloty + POCET_DN);
    }
    template <class It, class Slot>
    static It zacatek(Slot* sloty, int32_t i)
    {
        i = i < 0 ? 0 : i;
        while (i < POCET_DN && !sloty[i].second)
            ++i;
        return na<It>(sloty, i < POCET_DN ? i : POCET_DN);
    }

    std::array<value_type, POCET_DN> m_Sloty;
    std::size_t m_nPocet = 0;
};

class CVyxMaterial final {
public:
    using MapaProfilu = ::MapaProfilu;

    explicit CVyxMaterial(CVyxSezMaterialu* seznam);
    CVyxMaterial(CVyxSezMaterialu* seznam, const std::wstring& nazev, uint64_t filtr, int32_t typPopisu);
    // Deep copy (profiles and users lists) for another catalogue.
    CVyxMaterial(CVyxSezMaterialu* seznam, const CVyxMaterial& other);
    CVyxMaterial(const CVyxMaterial&) = delete;
    CVyxMaterial& operator=(const CVyxMaterial&) = delete;
    virtual ~CVyxMaterial();

    // The material record; in used-only mode only profiles with users are written.
    virtual void Serialize(os::Archive& ar, bool jenPouzite);

    // Each catalogue load makes and frees them by the hundred: a thread keeps freed ones' memory.
    static void* operator new(std::size_t velikost);
    static void operator delete(void* p, std::size_t velikost) noexcept;

    // Record version the writer writes.
    static constexpr uint8_t VERZE = 6;

    int32_t GetId() const { return m_iId; }
    void SetId(int32_t id) { m_iId = id; }
    const std::wstring& GetName() const { return m_sNazev; }
    const std::wstring& GetNazevVykres() const { return m_bVykresJakoNazev ? m_sNazev : m_sNazevVykres; }
    const std::wstring& GetPopis() const { return m_sPopis; }
    const std::wstring& GetVyrobce() const { return m_sVyrobce; }
    float GetDrsnost() const { return m_fDrsnost; }
    uint32_t GetMaskaPouziti() const { return m_uMaskaPouziti; }
    uint32_t GetMaskaSiti() const { return m_uMaskaSiti; }
    uint64_t GetFiltr() const { return (uint64_t(m_uMaskaSiti) << 32) | m_uMaskaPouziti; }
    int32_t GetTypPopisu() const { return m_iTypPopisu; }
    const std::wstring& GetPredpona() const { return m_sPredpona; }
    const std::wstring& GetPripona() const { return m_sPripona; }
    bool GetVnitrni() const { return m_bVnitrni; }
    int32_t GetPN() const { return m_iPN; }
    int32_t GetSDR() const { return m_iSDR; }
    float GetHodnotaSDR() const;
    uint8_t GetTvar() const { return m_uTvar; }
    CVyxSezMaterialu* GetSeznam() const { return m_pSeznam; }
    const MapaProfilu& GetProfily() const { return m_Profily; }
    // The editor record of this material's current values.
    SMaterialData DejStrukturu() const;

    // Profiles.
    bool PridejProfil(int32_t dn, CVyxProfil** novy = nullptr);
    CVyxProfil* PridejPrazdnyProfil(int32_t dn);
    // Replaces the profiles by one per DN index of the range; a used profile hands its
    // users to the new profile of its DN index, or stays when its index is outside.
    void VytvorRaduProfilu(int32_t od, int32_t po);
    int32_t DejVolneDN(int32_t dn) const;
    bool VymazProfil(CVyxProfil* profil);
    void VymazProfily();   // all unused profiles
    CVyxProfil* NajdiProfil(int32_t dn) const;
    // The profile of that DN index, else the next larger one, else the largest; a
    // material without profiles first gets one for the index; null for -1.
    CVyxProfil* NajdiNejblizsiProfil(int32_t dn);
    CVyxProfil* DejProfil(int32_t dn) { return NajdiNejblizsiProfil(dn); }
    void KopirujProfily(const CVyxMaterial& other);
    void SlucProfily(const CVyxMaterial& other, bool prepsat);
    // Throws as merging the other's profiles into a copy of this material would (a prefix
    // or suffix too long to copy, a label that does not fit), without copying anything.
    void OverSlouceni(const CVyxMaterial& other) const;

    // Attributes.
    bool Vymaz();
    bool Prejmenuj(const std::wstring& nazev);
    void NastavZeStruktury(const SMaterialData& data);
    void NastavTypPopisu(int32_t typ);
    void PrevezmiVlastnosti(const CVyxMaterial& other);
    bool JeShodny(const CVyxMaterial& other) const;
    // Compares a material arriving with a project with this catalogue material; asks the
    // user when profiles differ. True when equal; otherwise `odpoved` holds the answer.
    bool PorovnejSProjektem(CVyxMaterial& prichozi, uint32_t& odpoved);

    // Usage references: addresses of holders' material pointers (`misto` as a profile's).
    CVyxMaterial* PridejOdkaz(CVyxMaterial** odkaz, uint32_t* misto = nullptr);
    void OdeberOdkaz(CVyxMaterial** odkaz, const uint32_t* misto = nullptr);
    void PresmerujOdkazy();
    bool JePouzivan() const { return !m_Odkazy.empty(); }
    // Held by a user of the material or of one of its profiles: deleting it would free what
    // they point at.
    bool MaUzivatele() const;
    const std::vector<CVyxMaterial**>& DejOdkazy() const { return m_Odkazy.seznam; }
    void VymazOdkazy();   // of the material and its profiles

    void OznacZmenu();

private:
    friend class CVyxSezMaterialu;
    friend class CVyxProfil;
    void vlozProfil(std::unique_ptr<CVyxProfil> profil);   // throws "Nelze vložit profil"
    // The profile records of the current version at hand, made in one block (false: none).
    bool nactiProfilyVBloku(os::Archive& ar, bool& oznaceno);
    void prevezmiPopisAMasky(const CVyxMaterial& other);
    // Throws "Nepodařilo se vytvořit popis" when a profile's labels would not fit under
    // these label settings.
    void overPopisy(int32_t typ, bool vnitrni, const std::wstring& predpona, const std::wstring& pripona) const;
    // The name changes; the drawing name stays what it was.
    void nastavNazev(const std::wstring& nazev);
    void nastavNazevVykres(const std::wstring& nazev);

    int32_t m_iId = -2;
    int32_t m_iTypPopisu = POPIS_D_X_T;
    std::wstring m_sPredpona;
    std::wstring m_sPripona;
    bool m_bVnitrni = false;
    std::wstring m_sNazev;
    // The drawing name; most materials' is their name, and then it is not held twice.
    std::wstring m_sNazevVykres;
    bool m_bVykresJakoNazev = false;
    std::wstring m_sPopis;
    std::wstring m_sVyrobce;
    float m_fDrsnost = 0.0f;
    uint32_t m_uMaskaPouziti = 3;
    uint32_t m_uMaskaSiti = 31;
    MapaProfilu m_Profily;
    CVyxSezMaterialu* m_pSeznam = nullptr;
    int32_t m_iPN = -1;
    int32_t m_iSDR = -1;
    uint8_t m_uTvar = TVAR_KRUH;
    bool m_bProfilySPameti = false;   // a profile made labels or a users list
    SeznamOdkazu<CVyxMaterial> m_Odkazy;
    // Blocks of profiles made by a load, in a chain; freed with the material.
    void* m_pBlokyProfilu = nullptr;
    // Places of the blocks whose profile went.
    std::size_t m_nOpustenaMista = 0;
};
