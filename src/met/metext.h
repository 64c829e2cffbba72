// The hourly meteorology: the reader of the surface and profile files
// (METEXT), the hour's checks and set-up (SET_METDATA) and the report block on
// the meteorological input (METDAT).
#pragma once

#include <array>
#include <string_view>

namespace korvan {

// Reads the next hour of the surface and profile files, converts and checks
// it and sets up the hour. Called once per hour by the hour loop.
void METEXT();

// Marks every profile level empty (-99, top flag 0).
void PFLINI();
// Checks and converts profile level ilev as just read.
void PFLCNV(int ilev);

// The hour's date keys, season and day classes.
void SET_DATES();
// The hour's set-up: date keys, checks, mixing height, wind rotation,
// stability flags, wind-speed category, stability class.
void SET_METDATA();
// Pasquill-Gifford class 1 (A) to 6 (F) of the hour.
void LTOPG(int& kst);

// The hour's checks.
void METCHK();
void CHKDAT();
void CMPDAT();
void CHKCLM();
void CHKMSG();
void METQA();

// The report block on the meteorological input with up to the first 24 hours.
void METDAT(int iounit);

// ---- Formulas of the hour, free of model state --------------------------------

// Fields of a record text: each begins at a character that is neither a blank
// nor a comma and follows the start of the text, a blank or a comma.
int count_fields(std::string_view text);

// Net radiation (W/m2) for the deposition velocities; 0 where it is not formed.
double net_radiation(double molen, double ta, double albedo, double bowen, double heatflx,
                     int ccvr);

// One hour's step of the soil-moisture terms.
struct SoilMoisture {
    double soilw;     // water term of the hour
    double soilwprv;  // carried to the next hour
    double soilfac;   // stress factor, 0.01 to 1
    double satvap;    // saturation vapour pressure (kPa)
};
// A temperature of 0 K or below, or a negative rate, leaves the carried
// terms as they are (soilw takes the carried value).
SoilMoisture soil_moisture(double ta, double prate, double prateprv1, const SoilMoisture& prev);

// A missing hour by the missing-value tests.
bool missing_values(double refwspd, double refwdir, double ta, double molen, double zicnv,
                    double zimch, double fricvel, double convvel);

// The four-digit year of a record year in the two-digit window.
long long widen_year(long long iyy, int century, int pivot);

// Date key y*1000000 + m*10000 + d*100 + h, in 64 bits.
long long date_key(long long y, long long m, long long d, long long h);

// Season 1 to 4 of a month.
int season_of(int month);
// Day of the week 0 (Sunday) to 6 (Saturday).
int day_of_week(int year, int month, int day);
// True when hour 24 of day jday closes month imm.
bool month_end(int imm, int jday, bool leap);

// A direction rotated by rotang; one in (0, 360] stays in (0, 360].
double rotate_direction(double wd, double rotang);

// Wind-speed category 1 to 6 by the bounds ucat(1..5).
int wind_category(double refwspd, const std::array<double, 6>& ucat);

// Pasquill-Gifford class of a Monin-Obukhov length and roughness length.
int pg_class(double molen, double roughlen);

// The date-sequence check's messages for one record.
struct SeqMsg {
    enum Kind { Key, Hours, Days, Years, YearsDays, HoursDays } kind = Key;
    int a = 0;  // hours, days or years
    int b = 0;  // days of the two-number gap texts
};
struct SeqResult {
    int n = 0;  // messages, 0 to 4
    std::array<SeqMsg, 4> msg{};
};
struct SeqInput {
    int k, p;  // KURDAT, PRVKURDAT
    int ihour, prvhour;
    int jday, prvjday;
    int iyyyy, prvyyyy;
};
SeqResult date_sequence(const SeqInput& in);

}  // namespace korvan
