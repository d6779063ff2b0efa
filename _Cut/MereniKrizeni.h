// Where the time of a crossing generation goes, for the benchmark that sets it beside a
// plain test of every pair: the old records deleted, the designed pairs tested, their
// records made, and the existing networks (tested and recorded in one pass). Filled only
// while a record is set; seconds.
#pragma once

struct MereniKrizeni {
    double mazani = 0.0;
    double dvojice = 0.0;
    double zaznamy = 0.0;
    double stavajici = 0.0;
};

// Sets the record the next generations fill (null: none); answers the previous one.
MereniKrizeni* NastavMereniKrizeni(MereniKrizeni* mereni);
