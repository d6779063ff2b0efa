/*
 * Measures text widths and answers small questions about the drawing: its scale, a shift along the
 * UCS x axis, the kind of an object. CSirkyTextu keeps the widths that SirkaTextu measures,
 * grouped by style and height, so that a repeated text is looked up instead of measured. An
 * unusable style, height or scale ends in a CVyxException with a Czech message.
 */
#include "_Spolecny/CVyxFunkceDWG.h"

#include "_Spolecny/CVyxAc.h"
#include "_Spolecny/CVyxFunkce.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"
#include "cad/TextMetrics.h"
#include "host/Host.h"

#include <algorithm>
#include <string>

namespace {
// Holds the float nearest to 1e-5 widened to double, which differs slightly from the double 1e-5.
constexpr double kTol = static_cast<double>(1e-5f);
}

cad::Tolerance g_Tol(kTol, kTol);

const cad::Tolerance& InicializujTolerance()
{
    g_Tol = cad::Tolerance(kTol, kTol);
    return g_Tol;
}

namespace {

cad::Database* aktualniVykres()
{
    host::Host* h = host::Host::instanceOrNull();
    host::Document* doc = h ? h->documents().current() : nullptr;
    return doc && doc->hasDatabase() ? &doc->database() : nullptr;
}

} // namespace

double SirkaTextu(const std::wstring& text, double vyska, cad::ObjectId idStylu)
{
    // The negated comparison also turns away a height that is not a number.
    if (idStylu.isNull() || !(vyska > 0.0))
        VYX_THROW("IdTextStyle nemůže být NULL, výška nemůže být 0 nebo záporná");
    cad::Database* db = idStylu.database();
    cad::TextStyleRecord* styl = nullptr;
    cad::Status s = db ? db->open(idStylu, cad::OpenMode::Read, styl) : cad::Status::NotInDatabase;
    if (s != cad::Status::Success)
        VYX_THROW_CODE("Nelze načíst textový styl", static_cast<int>(s));
    const cad::TextFont pismo(styl->fontFile(), styl->typeface().name, styl->typeface().bold, styl->typeface().italic);
    const double sirka = styl->widthFactor() > 0.0 ? styl->widthFactor() : 1.0;
    const double sklon = styl->obliquingAngle();
    styl->close();
    return cad::TextMetrics::shared().measure(text, pismo, vyska, sirka, sklon).fullWidth();
}

double CSirkyTextu::Sirka(const std::wstring& text, double vyska, cad::ObjectId idStylu)
{
    // Heights are compared exactly, so 2.5 and 2.51 have separate sets.
    auto sada = std::find_if(m_Sady.begin(), m_Sady.end(),
                             [&](const Sada& s) { return s.styl == idStylu && s.vyska == vyska; });
    if (sada != m_Sady.end())
        if (auto it = sada->sirky.find(text); it != sada->sirky.end())
            return it->second;
    // A text that cannot be measured throws every time, as SirkaTextu does.
    const double sirka = SirkaTextu(text, vyska, idStylu);
    // The set is created only after the measuring succeeded, so a throw leaves the cache as it
    // was.
    if (sada == m_Sady.end())
        sada = m_Sady.insert(m_Sady.end(), Sada{idStylu, vyska, {}});
    sada->sirky.emplace(text, sirka);
    return sirka;
}

double MeritkoVykresu()
{
    cad::Database* db = aktualniVykres();
    if (!db)
        VYX_THROW("Nelze získat měřítko z výkresu");
    if (!db->tileMode())
        return 1.0;
    // A null from peek stays null through the cast, so one test covers a missing object and one of
    // another type.
    const auto* meritko = dynamic_cast<const cad::AnnotationScale*>(db->peek(db->currentAnnotationScale()));
    if (!meritko || !(meritko->factor() > 0.0))
        VYX_THROW("Nelze získat měřítko z výkresu");
    // A factor of 0.02 gives 50; the test above keeps zero out of the division.
    return 1.0 / meritko->factor();
}

int PosunPodelOsyXUcs(double vzdalenost, cad::Matrix3d& matice)
{
    // matice is left untouched here, so it holds the move only when 5100 is returned.
    if (vzdalenost == 0.0)
        return 5000;
    // (d, 0, 0) taken to the world as a displacement is the move itself: the UCS origin
    // is no part of it.
    const cad::Vector3d posun = UcsNaWcsVektor(cad::Vector3d(vzdalenost, 0.0, 0.0));
    matice = cad::Matrix3d::translation(posun);
    return 5100;
}

// These casts give null for a null pointer or another type, let classes derived from the asked one
// pass, and hand over no ownership.
cad::LayerRecord* JeHladina(cad::Object* objekt) { return dynamic_cast<cad::LayerRecord*>(objekt); }
cad::Attribute* JeAtribut(cad::Object* objekt) { return dynamic_cast<cad::Attribute*>(objekt); }
cad::AttributeDefinition* JeDefiniceAtributu(cad::Object* objekt) { return dynamic_cast<cad::AttributeDefinition*>(objekt); }
cad::Multileader* JeMultileader(cad::Object* objekt) { return dynamic_cast<cad::Multileader*>(objekt); }
cad::MText* JeMText(cad::Object* objekt) { return dynamic_cast<cad::MText*>(objekt); }
cad::Text* JeText(cad::Object* objekt) { return dynamic_cast<cad::Text*>(objekt); }
cad::Line* JeUsecka(cad::Object* objekt) { return dynamic_cast<cad::Line*>(objekt); }
