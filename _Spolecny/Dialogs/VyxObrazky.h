// Two static controls drawing simple line graphics: the line-and-circle picture of a
// dialog (CVyxImage) and the terrain preview of a route (CVyxNahledTer). Painting goes
// through ui::DC; `Vykresli` paints onto any context so tests use the recording one.
#pragma once

#include "ui/DC.h"

#include <QWidget>

#include <memory>
#include <vector>

class CVyxImage : public QWidget {
public:
    class Entita {
    public:
        Entita(ui::Color barva, int sirka) : m_Barva(barva), m_Sirka(sirka) {}
        virtual ~Entita() = default;
        virtual void Vykresli(ui::DC& dc) const = 0;
        ui::Color m_Barva;
        int m_Sirka;
    };
    class Usecka : public Entita {
    public:
        Usecka(ui::Point od, ui::Point k, ui::Color barva, int sirka) : Entita(barva, sirka), m_Od(od), m_Do(k) {}
        void Vykresli(ui::DC& dc) const override;
        ui::Point m_Od, m_Do;
    };
    class Kruznice : public Entita {
    public:
        Kruznice(ui::Point stred, int polomer, ui::Color barva, int sirka)
            : Entita(barva, sirka), m_Stred(stred), m_Polomer(polomer) {}
        void Vykresli(ui::DC& dc) const override;
        ui::Point m_Stred;
        int m_Polomer;
    };

    explicit CVyxImage(QWidget* parent = nullptr);
    ~CVyxImage() override;

    // Scales from the client size; call once the control has its final size.
    void PreSubclassWindow();

    void PridejUsecku(int x1, int y1, int x2, int y2, ui::Color barva, int sirka);
    void PridejUsecku(ui::Point od, ui::Point k, ui::Color barva, int sirka);
    void PridejKruznici(ui::Point stred, int polomer, ui::Color barva);
    // Centre on the vertical axis of the drawing space.
    void PridejKruznici(int stredY, int polomer, ui::Color barva);
    void Smaz();

    void Vykresli(ui::DC& dc) const;

    double m_dMeritkoX = 1.0;
    double m_dMeritkoY = 1.0;
    int m_nRozsahX = 1000;
    int m_nRozsahY = 1000;
    std::vector<std::unique_ptr<Entita>> m_Entity;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ui::Point Preved(int x, int y) const;
};

class CVyxNahledTer : public QWidget {
public:
    struct Bod {
        int x = 0, y = 0;
        bool svislice = false; // a vertical mark down to the baseline
    };
    struct Lomena {
        std::vector<Bod> body;
        ui::Color barva;
    };
    struct Znacka {
        int x = 0, y = 0;
        ui::Color barva;
        int sirka = 1;
    };

    explicit CVyxNahledTer(QWidget* parent = nullptr);

    double NastavRozsah(double delka, double minimum, double maximum);
    double NastavMeritko();
    // Station and height to client pixels.
    ui::Point Preved(double stanice, double vyska) const;
    // Drawn once at the next paint, on top; the paint after erases it.
    void KresliSvislici(double stanice, double vyska, ui::Color barva, int sirka);
    // Paints the preview, then forgets the one-shot marker and vertical lines.
    void Vykresli(ui::DC& dc);

    double m_dMeritkoX = 1.0;
    double m_dMeritkoY = 1.0;
    double m_dMin = 0;
    double m_dMax = 0;
    double m_dDelka = 0;
    std::vector<Lomena> m_Lomene;
    int m_nZaklad = 0;
    std::unique_ptr<Znacka> m_pZnacka;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Znacka> m_Svislice;
};
