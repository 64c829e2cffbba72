#include "common/fixed_format.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "temp_dir.h"

using korvan::check_read_layout;
using korvan::fmt;
using korvan::fmt_append;
using korvan::fmt_lines;
using korvan::FmtArg;
using korvan::read_fixed;
using korvan::ReadResult;
using korvan::ReadValue;
using korvan::RecordSource;

namespace {

using Lines = std::vector<std::string>;

struct OutCase {
    const char* layout;
    std::vector<FmtArg> values;
    Lines expected;
};

// Expected texts were checked against gfortran 12 (write with the same format).
const std::vector<OutCase>& output_cases() {
    static const std::string text_ab = "ab";  // a string value outlives the table
    static const std::vector<OutCase> cases = {
        // --- Layouts of the report, the messages and the result files ------------
        {"(2(I2.2,'/'),I2.2)", {1, 9, 24}, {"01/09/24"}},
        {"(2(I2.2,':'),I2.2)", {13, 5, 0}, {"13:05:00"}},
        {"(I8)", {298}, {"     298"}},
        {"(I8)", {-1}, {"      -1"}},
        {"(I10.10)", {2024010124}, {"2024010124"}},
        {"(I10.10)", {0}, {"0000000000"}},
        {"(I8.8)", {1010101}, {"01010101"}},
        {"('NYR=',I4)", {3}, {"NYR=   3"}},
        {"(I4)", {12345}, {"****"}},
        {"(I3,' year gap')", {2}, {"  2 year gap"}},
        {"(I2,'-HR')", {24}, {"24-HR"}},
        {"(I2,'hr & ',I3,'dy')", {5, 12}, {" 5hr &  12dy"}},
        {"('MXDLY',I3.3)", {501}, {"MXDLY501"}},
        {"('MAXFL',I3.3)", {7}, {"MAXFL007"}},
        {"('+','Now Processing SETUP Information',1X,A)",
         {"rank 0"},
         {"+Now Processing SETUP Information rank 0"}},
        {"('+','Now Processing Data For     ',I8.8)",
         {24010101},
         {"+Now Processing Data For     24010101"}},
        // POSTFILE, FIX and EXP forms.
        {"(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I8.8,2X,A8)",
         {500.25, -1250.5, 123.456789, 10.5, 20.25, 1.5, "1-HR", "ALL", 24010101, "NET1"},
         {"     500.25000   -1250.50000     123.45679    10.50    20.25     1.50    1-HR       ALL"
          "  24010101      NET1"}},
        {"(2(1X,F13.5),1X,E13.6,3(1X,F8.2),2X,A6,2X,A8,2X,I8.8,2X,A8)",
         {500.25, -1250.5, 123.456789, 10.5, 20.25, 1.5, "1-HR", "ALL", 24010101, "NET1"},
         {"     500.25000   -1250.50000  0.123457E+03    10.50    20.25     1.50    1-HR       ALL"
          "  24010101      NET1"}},
        // A value too wide for F13.5 (what FILEFORM EXP is for); a blank network ID.
        {"(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I8.8,2X,A8)",
         {1.0, 2.0, 12345678.9, 0.0, 0.0, 0.0, "1-HR", "ALL", 24010101, " "},
         {"       1.00000       2.00000 *************     0.00     0.00     0.00    1-HR       ALL"
          "  24010101          "}},
        // The n-type POSTFILE form built by MODELOPT (n = 4 value columns + x, y).
        {"(6(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I8.8,2X,A8)",
         {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 0.0, 0.0, 0.0, "1-HR", "ALL", 24010101, "N"},
         {"       1.00000       2.00000       3.00000       4.00000       5.00000       6.00000"
          "     0.00     0.00     0.00    1-HR       ALL  24010101         N"}},
        // MAXIFILE and RANKFILE records.
        {"(1X,I3,1X,A8,1X,I8.8,2(1X,F13.5),3(1X,F7.2),1X,F13.5)",
         {24, "ALL", 24010124, 100.0, 200.0, 0.0, 0.0, 0.0, 55.123456},
         {"  24      ALL 24010124     100.00000     200.00000    0.00    0.00    0.00      "
          "55.12346"}},
        {"(1X,I6,1X,F13.5,1X,I8.8,2(1X,F13.5),3(1X,F7.2),2X,A8)",
         {1, 355.5, 24070312, -100.0, 2500.0, 12.3, 0.0, 1.5, "GRID1"},
         {"      1     355.50000 24070312    -100.00000    2500.00000   12.30    0.00    1.50"
          "     GRID1"}},
        // Design-value PLOTFILE: the colon ends the record after the last pair.
        {"(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,A5,5X,A8,2X,10(F13.5,2X,I8.8,2X:))",
         {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, "1-HR", "ALL", "1ST", "NET", 7.5, 24010101, 8.25, 24010202},
         {"       1.00000       2.00000       3.00000     4.00     5.00     6.00    1-HR       ALL"
          "    1ST          NET        7.50000  24010101        8.25000  24010202"}},
        // Header record with a tab to column 93.
        {"('* MODELING OPTIONS USED:',T93,A8)",
         {"12:34:56"},
         {"* MODELING OPTIONS USED:" + std::string(68, ' ') + "12:34:56"}},
        {"(1X,'**Model Calculates ',I2,' Short Term Average(s)',' of:  ',9(A5,2X,:))",
         {2, "1-HR", "24-HR"},
         {" **Model Calculates  2 Short Term Average(s) of:   1-HR  24-HR"}},
        {"(/,8X,'MASS FRACTION =',/,4(:,10X,10(:,F9.5,', '),/))",
         {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 0.05, 0.15},
         {"", "        MASS FRACTION =",
          "            0.10000,   0.20000,   0.30000,   0.40000,   0.50000,   0.60000,   0.70000,"
          "   0.80000,   0.90000,   1.00000, ",
          "            0.05000,   0.15000, "}},
        {"(4(:,10X,3(:,F9.5,', '),/))",
         {1.0, 2.0, 3.0},
         {"            1.00000,   2.00000,   3.00000, ", ""}},
        {"(1X,'**Misc. Inputs:  Base Elev. for Pot. Temp. Profile ','(m MSL) = ',F8.2,"
         "' ;  Decay Coef. = ',G12.4,' ;','  Rot. Angle = ',F7.1)",
         {0.0, 0.0, 0.0},
         {" **Misc. Inputs:  Base Elev. for Pot. Temp. Profile (m MSL) =     0.00 ;  Decay Coef. ="
          "    0.000     ;  Rot. Angle =     0.0"}},
        {"(18X,'Emission Units = ',A40,' ;  Emission Rate Unit ','Factor = ',G13.5,/,18X,"
         "'Output Units   = ',A40)",
         {"GRAMS/SEC", 1e6, "MICROGRAMS/M**3"},
         {"                  Emission Units =                                GRAMS/SEC ;  Emission"
          " Rate Unit Factor =   0.10000E+07",
          "                  Output Units   =                          MICROGRAMS/M**3"}},
        {"(1X,A12,1X,I8.8,1X,A8,4(1X,G12.6),/,9X,6(1X,G12.4))",
         {"STACK1", 24010101, "POINT", 1.0, 0.05, 123456.7, 1e7, 1.0, 2.0, 3.0},
         {"       STACK1 24010101    POINT  1.00000     0.500000E-01  123457.     0.100000E+08",
          "             1.000        2.000        3.000    "}},
        {"(5X,12E10.4)", {1.0, 2.0, 0.5}, {"     0.1000E+010.2000E+010.5000E+00"}},
        {"(4(5X,6(I3,3X,E10.5,4X),/))",
         {1, 1.0, 2, 2.0, 3, 3.0, 4, 4.0, 5, 5.0, 6, 6.0, 7, 7.0},
         {"       1   .10000E+01      2   .20000E+01      3   .30000E+01      4   .40000E+01"
          "      5   .50000E+01      6   .60000E+01",
          "       7   .70000E+01"}},
        // Blanks between descriptors (run-time header formats hold them).
        {"('*',1X, 3(' ______  '),'x')", {}, {"*  ______   ______   ______  x"}},
        // --- No values: literal text up to the first value descriptor -------------
        {"(1X,65('- '),/)",
         {},
         {" " +
              [] {
                  std::string s;
                  for (int i = 0; i < 65; ++i) s += "- ";
                  return s;
              }(),
          ""}},
        {"(/,1X,'*** Message Summary : KORVAN Model Execution ***',/)",
         {},
         {"", " *** Message Summary : KORVAN Model Execution ***", ""}},
        {"(I8)", {}, {""}},
        {"('A',I2,'B',I2,'C')", {}, {"A"}},
        {"('X',/,'Y',I3,'Z')", {}, {"X", "Y"}},
        // --- Output stops at the first value descriptor without a value ----------
        {"('A',I2,'B',I2,'C')", {1}, {"A 1B"}},
        {"('A',I2,'B',:,I2,'C')", {1}, {"A 1B"}},
        {"(1X,'AVE',9(1X,F6.1,:))", {1.0, 2.0, 3.0}, {" AVE    1.0    2.0    3.0"}},
        {"(1X,'AVE',9(1X,F6.1))", {1.0, 2.0, 3.0}, {" AVE    1.0    2.0    3.0"}},
        // --- Reversion to the last top-level group, with its repeat count ----------
        {"(1X,'AVE',2(1X,F6.1))",
         {1.0, 2.0, 3.0, 4.0, 5.0},
         {" AVE    1.0    2.0", "    3.0    4.0", "    5.0"}},
        {"(1X,'AVE',2(1X,F6.1),'|')",
         {1.0, 2.0, 3.0, 4.0, 5.0},
         {" AVE    1.0    2.0|", "    3.0    4.0|", "    5.0"}},
        {"(I3,2(I2,'x'),I4)",
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {"  1 2x 3x   4", " 5x 6x   7", " 8x 9x"}},
        {"(1X,I3,2(I2,'x',3(I1)),I4)",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {"   1 2x345 6x789   1", " 2x345 6x789"}},
        {"(I3)", {1, 2, 3}, {"  1", "  2", "  3"}},
        {"(I2,/)", {1, 2}, {" 1", "", " 2", ""}},
        // --- Iw and Iw.m ------------------------------------------------------------
        {"(I3)", {-5}, {" -5"}},
        {"(I4.3)", {-5}, {"-005"}},
        {"(I3.3)", {-5}, {"***"}},
        {"(I3)", {1234}, {"***"}},
        {"(I3.0)", {0}, {"   "}},
        {"(I3.1)", {0}, {"  0"}},
        {"(I8.8)", {23010124}, {"23010124"}},
        {"(I20)", {std::numeric_limits<long long>::min()}, {"-9223372036854775808"}},
        // --- Fw.d -------------------------------------------------------------------
        {"(F6.4)", {0.4}, {"0.4000"}},
        {"(F8.2)", {0.79}, {"    0.79"}},
        {"(F5.4)", {0.4}, {".4000"}},
        {"(F4.4)", {0.4}, {"****"}},
        {"(F6.4)", {-0.4}, {"-.4000"}},
        {"(F5.4)", {-0.4}, {"*****"}},
        {"(F5.2)", {-0.001}, {"-0.00"}},
        {"(F5.2)", {-0.0}, {"-0.00"}},
        {"(F4.2)", {-0.001}, {"-.00"}},
        {"(F3.2)", {0.0}, {".00"}},
        {"(F4.2)", {0.125}, {"0.12"}},  // exact binary tie: to even
        {"(F4.2)", {0.375}, {"0.38"}},
        {"(F4.1)", {0.35}, {" 0.3"}},   // 0.35 is 0.34999... in binary
        {"(F5.1)", {2.35}, {"  2.4"}},  // 2.35 is 2.35000...01 in binary
        {"(F5.0)", {3.6}, {"   4."}},
        {"(F5.0)", {-0.3}, {"  -0."}},
        {"(F2.0)", {0.3}, {"0."}},
        {"(F1.0)", {0.3}, {"*"}},
        {"(F13.5)", {1234567.123456}, {"1234567.12346"}},
        {"(F13.5)", {9999999.999995}, {"*************"}},
        {"(F13.5)", {1e300}, {"*************"}},
        {"(F6.2)", {3}, {"  3.00"}},  // an integer value for F
        {"(F10.2)", {std::numeric_limits<double>::infinity()}, {"  Infinity"}},
        {"(F10.2)", {-std::numeric_limits<double>::infinity()}, {" -Infinity"}},
        {"(F5.2)", {std::numeric_limits<double>::infinity()}, {"  Inf"}},
        {"(F3.2)", {-std::numeric_limits<double>::infinity()}, {"***"}},
        {"(F10.2)", {std::numeric_limits<double>::quiet_NaN()}, {"       NaN"}},
        // --- Ew.d -------------------------------------------------------------------
        {"(E13.6)", {123.456789}, {" 0.123457E+03"}},
        {"(E12.6)", {123.456789}, {"0.123457E+03"}},
        {"(E13.6)", {-123.456789}, {"-0.123457E+03"}},
        {"(E12.6)", {-123.456789}, {"-.123457E+03"}},
        {"(E11.6)", {-123.456789}, {"***********"}},
        {"(E13.6)", {0.0}, {" 0.000000E+00"}},
        {"(E13.6)", {-0.0}, {"-0.000000E+00"}},
        {"(E13.6)", {1.5e150}, {" 0.150000+151"}},
        {"(E13.6)", {1.5e-150}, {" 0.150000-149"}},
        {"(E13.6)", {1.5e-100}, {" 0.150000E-99"}},
        {"(E13.6)", {1.5e-99}, {" 0.150000E-98"}},
        {"(E10.4)", {0.99995}, {"0.1000E+01"}},
        {"(E10.4)", {0.999949}, {"0.9999E+00"}},
        {"(E9.4)", {1.25}, {".1250E+01"}},
        {"(E11.5)", {12345.0}, {"0.12345E+05"}},
        {"(E12.4E3)", {12345.0}, {" 0.1234E+005"}},
        {"(E12.4E1)", {12345.0}, {"   0.1234E+5"}},
        {"(E12.4E1)", {1.2e12}, {"************"}},
        {"(E10.3)", {std::numeric_limits<double>::infinity()}, {"  Infinity"}},
        // --- Gw.d (boundaries 0.1 and 10**d, after rounding to d digits) -----------
        {"(G13.5)", {0.0}, {"   0.0000    "}},
        {"(G13.5)", {0.1}, {"  0.10000    "}},
        {"(G13.5)", {0.09999}, {"  0.99990E-01"}},
        {"(G13.5)", {0.099999996}, {"  0.10000    "}},
        {"(G13.5)", {0.0999994}, {"  0.99999E-01"}},
        {"(G13.5)", {1.0}, {"   1.0000    "}},
        {"(G13.5)", {99999.0}, {"   99999.    "}},
        {"(G13.5)", {99999.4}, {"   99999.    "}},
        {"(G13.5)", {99999.5}, {"  0.10000E+06"}},
        {"(G13.5)", {100000.0}, {"  0.10000E+06"}},
        {"(G13.5)", {-0.5}, {" -0.50000    "}},
        {"(G13.5)", {12345.678}, {"   12346.    "}},
        {"(G13.5)", {1e-10}, {"  0.10000E-09"}},
        {"(G13.5)", {-123456.0}, {" -0.12346E+06"}},
        {"(G12.4)", {9999.4}, {"   9999.    "}},
        {"(G12.4)", {9999.5}, {"  0.1000E+05"}},
        {"(G12.4)", {0.099995}, {"  0.1000    "}},
        {"(G12.4)", {0.09999499}, {"  0.9999E-01"}},
        {"(G16.8)", {3.14159265358979}, {"   3.1415927    "}},
        {"(G14.6)", {-1234.5678}, {"  -1234.57    "}},
        {"(G12.6)", {100.0}, {" 100.000    "}},
        {"(G12.6)", {999999.6}, {"0.100000E+07"}},
        {"(G5.1)", {0.5}, {"*****"}},
        {"(G6.1)", {0.5}, {".5    "}},
        {"(G13.5)", {-0.0}, {"  -0.0000    "}},
        {"(G13.5)", {12}, {"           12"}},         // an integer value: Iw
        {"(G5.1,G3.1)", {"ab", true}, {"   ab  T"}},  // a text: Aw, a logical: Lw
        // --- Aw and A -----------------------------------------------------------------
        {"(A3)", {"abcdef"}, {"abc"}},
        {"(A8)", {"abc"}, {"     abc"}},
        {"(A)", {"xyz  "}, {"xyz  "}},
        {"(A5,'|')", {""}, {"     |"}},
        {"(A,'|')", {""}, {"|"}},
        {"('[',A,']')", {text_ab}, {"[ab]"}},
        // --- Positions: nX, Tc, TLn, TRn; nothing written for a trailing move -----
        {"(I4,1X)", {5}, {"   5"}},
        {"(2X,I4,2X)", {5}, {"     5"}},
        {"(A,T20)", {"abc"}, {"abc"}},
        {"(A,5X)", {"abc"}, {"abc"}},
        {"(A,T10,A,T3,A)", {"abc", "def", "X"}, {"abX      def"}},
        {"(A,T10,A,T3,A)", {"abc", "def", "XYZWVUTSRQPO"}, {"abXYZWVUTSRQPO"}},
        {"(A,10X,T12,A)", {"abc", "Z"}, {"abc        Z"}},
        {"(A,TL2,A)", {"abcd", "XY"}, {"abXY"}},
        {"(A,TR2,A)", {"ab", "cd"}, {"ab  cd"}},
        {"(2A10,T31,A6)", {"a", "b", "c"}, {"         a         b               c"}},
        // --- Literals, slashes, logicals, case and blanks -------------------------------
        {"('it''s',A)", {"x"}, {"it'sx"}},
        {"(\"say \"\"hi\"\"\")", {}, {"say \"hi\""}},
        {"(I1,2/,I1)", {1, 2}, {"1", "", "2"}},
        {"(I1/I1)", {1, 2}, {"1", "2"}},
        {"(L3,L1)", {true, false}, {"  TF"}},
        {"(1x,i3,f6.2,a2)", {7, 1.5, "ab"}, {"   7  1.50ab"}},
        {"  ( 1 X , I 3 )   ", {42}, {"  42"}},
        {"(1X,E13.6,:)", {2.0}, {"  0.200000E+01"}},
    };
    return cases;
}

std::string describe(const OutCase& c) {
    return std::string("layout ") + c.layout + " with " + std::to_string(c.values.size()) +
           " values";
}

}  // namespace

TEST(FixedFormatWrite, Table) {
    for (const OutCase& c : output_cases()) {
        Lines got = fmt_lines(c.layout, c.values);
        EXPECT_EQ(got, c.expected) << describe(c);
    }
}

TEST(FixedFormatWrite, AppendJoinsRecordsWithNewlines) {
    for (const OutCase& c : output_cases()) {
        std::string expected = "prefix\n";
        for (const std::string& l : c.expected) expected += l + "\n";
        std::string out = "prefix\n";
        fmt_append(out, c.layout, c.values);
        EXPECT_EQ(out, expected) << describe(c);
    }
}

TEST(FixedFormatWrite, VariadicHelper) {
    EXPECT_EQ(fmt("(I3,1X,F5.2,1X,A)", 7, 2.5, std::string("ok")), Lines{"  7  2.50 ok"});
    EXPECT_EQ(fmt("('none')"), Lines{"none"});
    long long big = 1234567890123LL;
    std::size_t n = 42;
    EXPECT_EQ(fmt("(I14,I3)", big, n), Lines{" 1234567890123 42"});
}

// A unit's records are formatted in the unit's own buffer: records of the
// same size reuse it, and the file holds every record in order.
TEST(FixedFormatWrite, UnitWriterReusesItsBuffer) {
    const korvan::testing::ScopedTempDir dir;
    korvan::FileUnit u;
    ASSERT_TRUE(u.open(dir.file("records.tmp"), korvan::OpenMode::Replace));
    korvan::fmt_write(u, "(I3,1X,A,/,'second')", 1, "ab");
    const char* buffer = u.record_buffer().data();
    for (int i = 2; i <= 50; ++i) korvan::fmt_write(u, "(I3,1X,A,/,'second')", i, "cd");
    EXPECT_EQ(u.record_buffer().data(), buffer);
    u.close();
    std::ifstream in(dir.file("records.tmp"));
    Lines lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines[0], "  1 ab");
    EXPECT_EQ(lines[1], "second");
    EXPECT_EQ(lines[98], " 50 cd");
}

TEST(FixedFormatWrite, RunTimeHeaderFormat) {
    // The PLOT header column format is itself written by a layout.
    const char* maker =
        "('(''*'',8X,''X'',13X,''Y'',4X,',I1,'(2X,3A4),4X,''ZELEV'',  4X,''ZHILL'',4X,"
        "''ZFLAG'',4X,''AVE'',5X,''GRP'',7X,''DATE'',5X,  ''NET ID'',/,''*'',',I1,"
        "'(1X,''____________ ''),1X, 3('' ______  ''),''______  ________  ________  "
        "________'')')";
    Lines made = fmt(maker, 1, 3);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0],
              "('*',8X,'X',13X,'Y',4X,1(2X,3A4),4X,'ZELEV',  4X,'ZHILL',4X,'ZFLAG',4X,'AVE',"
              "5X,'GRP',7X,'DATE',5X,  'NET ID',/,'*',3(1X,'____________ '),1X, 3(' ______  '),"
              "'______  ________  ________  ________')");
    std::string layout = made[0];
    layout.resize(400, ' ');  // held in a 400-character variable
    EXPECT_EQ(fmt(layout, " AVE", "RAGE", " CON"),
              (Lines{"*        X             Y       AVERAGE CON    ZELEV    ZHILL    ZFLAG    AVE"
                     "     GRP       DATE     NET ID",
                     "* ____________  ____________  ____________   ______   ______   ______  ______"
                     "  ________  ________  ________"}));
}

TEST(FixedFormatWrite, PaddedLayoutVariable) {
    std::string layout = "(1X,I6,1X,F13.5)";
    layout.resize(200, ' ');
    EXPECT_EQ(fmt(layout, 3, 1.0), Lines{"      3       1.00000"});
}

TEST(FixedFormatWrite, AppendReusesCapacity) {
    std::string out;
    out.reserve(1 << 16);
    const char* data = out.data();
    std::string grp = "ALL";
    const FmtArg args[] = {500.25, -1250.5, 123.456789, 10.5,     20.25,
                           1.5,    "1-HR",  grp,        24010101, "NET1"};
    for (int i = 0; i < 200; ++i)
        fmt_append(out, "(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I8.8,2X,A8)", args);
    EXPECT_EQ(out.data(), data);
    EXPECT_EQ(out.size(), 200u * 108u);
}

TEST(FixedFormatWrite, MalformedLayoutsThrow) {
    const char* bad[] = {
        "",         "I3",         "(I3",     "(I3))",    "(I3,)",    "(,I3)",         "(I3,,I4)",
        "(I3 I4)",  "(Q3)",       "(F8)",    "(F8.)",    "(E10.0)",  "(G10.0)",       "(0(I3))",
        "(I0)",     "(3'abc')",   "('abc)",  "(T)",      "(T0)",     "(2T5)",         "(ES12.4)",
        "(EN12.4)", "(1P,E12.4)", "(D12.4)", "(F300.2)", "(A0)",     "(L0)",          "(L2.1)",
        "(SP,I3)",  "(BN,I3)",    "(I3)x",   "(H3abc)",  "(I3,(I2)", "(1000000(I1))", "(2:)",
    };
    for (const char* layout : bad) {
        EXPECT_THROW(fmt_lines(layout, {}), std::invalid_argument) << layout;
    }
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "(";
    deep += "I1";
    for (int i = 0; i < 40; ++i) deep += ")";
    EXPECT_THROW(fmt_lines(deep, {}), std::invalid_argument);
}

TEST(FixedFormatWrite, MismatchesThrow) {
    EXPECT_THROW(fmt("(I3)", 1.5), std::invalid_argument);
    EXPECT_THROW(fmt("(A3)", 5), std::invalid_argument);
    EXPECT_THROW(fmt("(F5.1)", "x"), std::invalid_argument);
    EXPECT_THROW(fmt("(L1)", 1), std::invalid_argument);
    // Values left over and no value descriptor to take them.
    EXPECT_THROW(fmt("('abc')", 1), std::invalid_argument);
    // A failed append leaves the string as it was.
    std::string out = "keep\n";
    const FmtArg args[] = {1, 2.5};
    EXPECT_THROW(fmt_append(out, "(I3,/,I3)", args), std::invalid_argument);
    EXPECT_EQ(out, "keep\n");
}

// ---- Input --------------------------------------------------------------------

namespace {

struct InCase {
    const char* layout;
    const char* record;
    std::vector<ReadValue> expected;
};

ReadValue I(std::int64_t v) {
    ReadValue r;
    r.kind = ReadValue::Int;
    r.i = v;
    return r;
}

ReadValue R(double v) {
    ReadValue r;
    r.kind = ReadValue::Real;
    r.d = v;
    return r;
}

ReadValue S(const char* v) {
    ReadValue r;
    r.kind = ReadValue::Text;
    r.s = v;
    return r;
}

void expect_values(const std::vector<ReadValue>& got, const std::vector<ReadValue>& want,
                   const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].kind, want[k].kind) << what << " value " << k;
        if (want[k].kind == ReadValue::Int) {
            EXPECT_EQ(got[k].i, want[k].i) << what << " value " << k;
        } else if (want[k].kind == ReadValue::Real) {
            EXPECT_DOUBLE_EQ(got[k].d, want[k].d) << what << " value " << k;
        } else {
            EXPECT_EQ(got[k].s, want[k].s) << what << " value " << k;
        }
    }
}

RecordSource records(std::vector<std::string> recs) {
    auto state =
        std::make_shared<std::pair<std::vector<std::string>, std::size_t>>(std::move(recs), 0);
    return [state](std::string& r) {
        if (state->second >= state->first.size()) return false;
        r = state->first[state->second++];
        return true;
    };
}

}  // namespace

TEST(FixedFormatRead, GoodRecords) {
    const std::vector<InCase> cases = {
        // The hourly background / ozone record: year, month, day, hour, value.
        {"(I4,3I2,F8.3)", "2024010224  12.345", {I(2024), I(1), I(2), I(24), R(12.345)}},
        {"(4(I2,1X),F8.2)", "24 01 02 03   41.50", {I(24), I(1), I(2), I(3), R(41.5)}},
        {"(i4,3i2,d10.3)", "2024010203 1.25D+01", {I(2024), I(1), I(2), I(3), R(12.5)}},
        {"( 4 I2 , E10.3 )", "24010203   1.5E-02", {I(24), I(1), I(2), I(3), R(0.015)}},
        // Implied decimals: no point in the field.
        {"(F8.2)", "   12345", {R(123.45)}},
        {"(F8.2)", "  123.4 ", {R(123.4)}},  // an explicit point wins
        {"(E10.3)", "   12345E2", {R(1234.5)}},
        {"(F8.0)", "     123", {R(123.0)}},
        {"(D10.2)", "     1.5D3", {R(1500.0)}},
        {"(F8.2)", "    15-1", {R(0.015)}},  // exponent with a bare sign
        {"(F6.1)", " 1.5+2", {R(150.0)}},
        {"(F8.3)", "  -1.5e3", {R(-1500.0)}},
        {"(F8.3)", "   .5   ", {R(0.5)}},
        {"(F8.3)", "     -0.", {R(-0.0)}},
        // Blanks in numeric fields are ignored; an all-blank field reads 0.
        {"(F8.2)", "1 2 3   ", {R(1.23)}},
        {"(F8.2)", " - 1 . 5", {R(-1.5)}},
        {"(F8.2)", "1.5E 2  ", {R(150.0)}},
        {"(I4)", " 1 2", {I(12)}},
        {"(I4,F6.2)", "          ", {I(0), R(0.0)}},
        {"(I3)", " -7", {I(-7)}},
        {"(I3)", " +7", {I(7)}},
        {"(I11)", " 2147483647", {I(2147483647)}},
        {"(I11)", "-2147483648", {I(-2147483648LL)}},
        // A short record reads blanks beyond its end.
        {"(I2,I4)", "  12", {I(0), I(12)}},
        {"(F8.2)", "1234", {R(12.34)}},
        {"(I4,F8.2)", "", {I(0), R(0.0)}},
        // Text, skips and tabs.
        {"(A5,1X,A3)", "abcdefgh", {S("abcde"), S("gh ")}},
        {"(T5,I2,T1,I2)", "1234567", {I(56), I(12)}},
        {"(2X,I2)", "ab12", {I(12)}},
        {"(2(I1,1X),A2)", "1 2 xy", {I(1), I(2), S("xy")}},
        // A padded 200-character format variable.
        {"(I4)                                    ", "  42", {I(42)}},
    };
    for (const InCase& c : cases) {
        std::vector<ReadValue> got;
        ReadResult r = read_fixed(c.layout, c.record, got);
        EXPECT_TRUE(r.ok) << c.layout << " [" << c.record << "]: " << r.error;
        expect_values(got, c.expected, std::string(c.layout) + " [" + c.record + "]");
        EXPECT_TRUE(check_read_layout(c.layout).ok) << c.layout;
    }
}

TEST(FixedFormatRead, ExactConversion) {
    std::vector<ReadValue> got;
    ASSERT_TRUE(read_fixed("(F20.0)", "0.1", got).ok);
    EXPECT_EQ(got[0].d, 0.1);
    ASSERT_TRUE(read_fixed("(F20.3)", "100", got).ok);
    EXPECT_EQ(got[0].d, 0.1);
    ASSERT_TRUE(read_fixed("(E20.0)", "123456789012345678", got).ok);
    EXPECT_EQ(got[0].d, 123456789012345678.0);
    ASSERT_TRUE(read_fixed("(E20.0)", "1E-400", got).ok);  // underflows to 0
    EXPECT_EQ(got[0].d, 0.0);
}

TEST(FixedFormatRead, BadRecords) {
    struct Bad {
        const char* layout;
        const char* record;
    };
    const Bad cases[] = {
        {"(I4)", "12a4"},
        {"(I4)", " 1.5"},
        {"(I4)", "   -"},
        {"(I4)", "1,23"},
        {"(I11)", " 2147483648"},
        {"(I11)", "99999999999"},
        {"(F8.2)", "1.2.3"},
        {"(F8.2)", "1.5x"},
        {"(F8.2)", "1.5E"},
        {"(F8.2)", "1.5E+"},
        {"(F8.2)", "1.5E2."},
        {"(F8.2)", "       -"},
        {"(F8.2)", "       ."},
        {"(F8.2)", "E5"},
        {"(F8.2)", "1e400"},
        {"(F8.2)", "INF"},
        {"(F8.2)", "NaN"},
        {"(F8.2)", "1.0\t"},
        {"(I4,F8.2)", "2024  1x.0"},
    };
    for (const Bad& c : cases) {
        std::vector<ReadValue> got;
        ReadResult r = read_fixed(c.layout, c.record, got);
        EXPECT_FALSE(r.ok) << c.layout << " [" << c.record << "]";
        EXPECT_FALSE(r.end) << c.layout << " [" << c.record << "]";
        EXPECT_FALSE(r.error.empty()) << c.layout << " [" << c.record << "]";
    }
    std::vector<ReadValue> got;
    ReadResult r = read_fixed("(I4,F8.2)", "2024  1x.0", got);
    EXPECT_NE(r.error.find("field 2"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("columns 5-12"), std::string::npos) << r.error;
    ASSERT_EQ(got.size(), 1u);  // the value read before the failure
    EXPECT_EQ(got[0].i, 2024);
}

TEST(FixedFormatRead, Layouts) {
    const char* good[] = {
        "(I4,3I2,F8.3)", "(4(I2,1X),F8.2)", "(i4,3i2,d10.3)",     "(T10,F8.2,T1,4I2)",
        "(2(I2),E10.3)", "(A8,F8.2)",       "(2(2(I1)),1X,F5.0)", "  (I4)  ",
    };
    for (const char* layout : good) EXPECT_TRUE(check_read_layout(layout).ok) << layout;

    const char* bad[] = {
        "",          "I4",         "(I4",      "(I4))",   "(I4,)",       "(,I4)",     "(I4,,I2)",
        "(I4 F8.2)", "(I4.2)",     "(G10.3)",  "(A)",     "('abc',I4)",  "(I4,/,I4)", "(I4:)",
        "(TL2,I4)",  "(TR2,I4)",   "(F8)",     "(F8.)",   "(L2)",        "(1P,F8.2)", "(X,I4)",
        "(3X)",      "()",         "(I0)",     "(%d)",    "(I4)garbage", "(BN,F8.2)", "(E10.3E2)",
        "(ES10.3)",  "(0(I4))",    "(F999.2)", "(T0,I4)", "(2T5,I4)",    "(4I2,F8.3", "(I4,(F8.2)",
        "(Q4)",      "(\"x\",I4)", "(H4abcd)", "(Z8)",    "(B8)",        "(O8)",      "(EN10.3)",
    };
    for (const char* layout : bad) {
        ReadResult r = check_read_layout(layout);
        EXPECT_FALSE(r.ok) << layout;
        EXPECT_FALSE(r.error.empty()) << layout;
        std::vector<ReadValue> got;
        ReadResult rr = read_fixed(layout, "2024010203   1.5", got);
        EXPECT_FALSE(rr.ok) << layout;
        EXPECT_FALSE(rr.end) << layout;
    }
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "(";
    deep += "I1";
    for (int i = 0; i < 40; ++i) deep += ")";
    EXPECT_FALSE(check_read_layout(deep).ok);
}

TEST(FixedFormatRead, RecordsAndReversion) {
    std::vector<ReadValue> got;
    // wanted < 0: the layout's descriptors once, from one record.
    ReadResult r = read_fixed("(4I2,F8.3)", records({"24010203  41.500", "ignored"}), -1, got);
    ASSERT_TRUE(r.ok) << r.error;
    expect_values(got, {I(24), I(1), I(2), I(3), R(41.5)}, "once");

    // More values than the layout holds: each reversion takes a new record.
    r = read_fixed("(I4)", records({"   1", "   2", "   3"}), 3, got);
    ASSERT_TRUE(r.ok) << r.error;
    expect_values(got, {I(1), I(2), I(3)}, "I4 x3");

    r = read_fixed("(2I3)", records({"  1  2", "  3  4", "  5"}), 5, got);
    ASSERT_TRUE(r.ok) << r.error;
    expect_values(got, {I(1), I(2), I(3), I(4), I(5)}, "2I3 x5");

    // Reversion goes to the last top-level group, with its repeat count.
    r = read_fixed("(I2,2(I1))", records({"10ab", "34", "56"}), 5, got);
    EXPECT_FALSE(r.ok);  // 'a' is not a digit
    r = read_fixed("(I2,2(I1))", records({"1012", "34", "56"}), 6, got);
    ASSERT_TRUE(r.ok) << r.error;
    expect_values(got, {I(10), I(1), I(2), I(3), I(4), I(5)}, "group reversion");

    // Fewer values wanted than the layout holds.
    r = read_fixed("(4I2,F8.3)", records({"24010203  41.500"}), 2, got);
    ASSERT_TRUE(r.ok) << r.error;
    expect_values(got, {I(24), I(1)}, "two of five");

    // The end of the records: at the start, and at a reversion.
    r = read_fixed("(I4)", records({}), -1, got);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.end);
    r = read_fixed("(I4)", records({"   1"}), 2, got);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.end);
    EXPECT_FALSE(r.error.empty());

    // An error in a later record names the record.
    r = read_fixed("(I4)", records({"   1", "  x2"}), 2, got);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.end);
    EXPECT_NE(r.error.find("record 2"), std::string::npos) << r.error;
}

TEST(FixedFormatRead, NothingEscapes) {
    std::vector<ReadValue> got;
    RecordSource throwing = [](std::string&) -> bool { throw std::runtime_error("disk gone"); };
    ReadResult r = read_fixed("(I4)", throwing, 1, got);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("disk gone"), std::string::npos);
    r = read_fixed("(I4)", RecordSource(), 1, got);
    EXPECT_FALSE(r.ok);
    // A layout text with a C format in it is only ever interpreted, and refused.
    r = read_fixed("(%s%s%s%n)", "abc", got);
    EXPECT_FALSE(r.ok);
}
