// The world of one model test: a private registry with the pipe catalogue installed, a
// fresh host with a new drawing, a project bound to it, and small helpers to build
// networks, routes, materials and archive bytes.
#pragma once

#include "../frame/FrameFixture.h"

#include "_Base/VyxCutDef.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxSit.h"
#include "_Spolecny/VyxDraw.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "os/Archive.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

class CVyxTrasa;

namespace modeltest {

using frametest::messageOf;

// Little-endian bytes, for records written by hand.
class Bajty {
public:
    Bajty& u8(uint8_t v) { s_.push_back(char(v)); return *this; }
    Bajty& b(bool v) { return u8(v ? 1 : 0); }
    Bajty& i16(int16_t v) { return raw(&v, 2); }
    Bajty& i32(int32_t v) { return raw(&v, 4); }
    Bajty& f64(double v) { return raw(&v, 8); }
    // The archive's Unicode form of a short string.
    Bajty& str(const std::u16string& t)
    {
        u8(0xFF).u8(0xFE).u8(0xFF).u8(uint8_t(t.size()));
        for (char16_t c : t)
            raw(&c, 2);
        return *this;
    }
    Bajty& add(const std::string& more) { s_ += more; return *this; }
    const std::string& str() const { return s_; }
    operator std::string() const { return s_; }

private:
    Bajty& raw(const void* p, std::size_t n)
    {
        s_.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string s_;
};

template <class F>
std::string zapis(F&& f)
{
    os::Archive ar(os::Archive::Mode::Store);
    f(ar);
    return ar.memory();
}

class ModelTest : public frametest::FrameTest {
protected:
    ModelTest() : projekt(std::make_unique<CVyxCut>()) {}
    // The project asks to save unsaved changes when it goes: nothing to ask here.
    // Temporary graphics are process-wide: no test leaves any behind.
    ~ModelTest() override
    {
        SmazDocasnouGrafiku(true, true);
        projekt->ClearModified(0xFFFFFFFF);
    }

    CVyxSit* sit(const std::wstring& nazev, int32_t druh = SIT_VODA, int32_t podtyp = 0)
    {
        auto* s = new CVyxSit(projekt.get(), nazev, druh, podtyp);
        projekt->PridejSit(s);
        return s;
    }
    template <class T = CVyxTrasa>
    T* trasa(CVyxSit* s, const std::wstring& nazev)
    {
        auto* t = new T(s, nazev, L"");
        s->PridejTrasu(t);
        return t;
    }
    // A material of the project's list with profiles of the given size numbers.
    CVyxMaterial* material(const std::wstring& nazev, std::initializer_list<int32_t> dn, int32_t id = -2)
    {
        CVyxMaterial* m = nullptr;
        EXPECT_TRUE(projekt->GetMaterialy().PridejMaterial(nazev, m));
        for (int32_t d : dn)
            m->PridejProfil(d);
        m->SetId(id);
        return m;
    }

    std::unique_ptr<CVyxCut> projekt;
};

} // namespace modeltest
