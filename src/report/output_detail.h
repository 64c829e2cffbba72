// Layout pieces shared by the result tables of the report: the source list of
// a group, rank labels, the units line, the receptor-type legends and the
// paging of grid networks and discrete receptors.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/fixed_format.h"
#include "common/text_array.h"
#include "common/units.h"

namespace korvan::output_detail {

// The report's unit.
FileUnit& out();

// Writes the records of a layout with a list of values built at run time.
void write_values(FileUnit& u, std::string_view layout, std::span<const FmtArg> values);

// Fills SRCLIST with the title list of group IGROUP (member IDs in source
// order, or "N/A" under PSD credit, then BACKGROUND, cut to 29 entries with a
// cut mark) and returns its length.
int build_source_list();

// Writes the "INCLUDING SOURCE(S):" lines of the first n entries of SRCLIST.
void write_source_list(FileUnit& u, int n);

// The 5-character label of rank n ("  1ST", " 22ND", "111TH").
std::string rank_label(int n);

// The third word of the label of output type ITYP ("CONC", "DEPO").
std::string_view type_word();

// The units line of output type ITYP, indented by 40 columns (receptor tables)
// or 36 (summaries), with the given unit label (TYPPERUNITS or TYPOUTUNITS).
void write_units_line(FileUnit& u, int indent, std::string_view units);

// The receptor-type legend after the summaries and after the maximum tables.
void write_summary_legend(FileUnit& u);
void write_maximum_legend(FileUnit& u);

// A receptor table over every receptor: grid networks page by page, then the
// discrete Cartesian and discrete polar sections, two receptors to a line.
// Printed on the report for group IGROUP.
class ReceptorTable {
  public:
    virtual ~ReceptorTable() = default;

    virtual int columns() const = 0;  // grid columns per page
    // The title line and source list that follow the page header.
    virtual void title_block() = 0;
    virtual void units_line() = 0;
    // The two heading lines of a grid page with its x coordinates or ring distances.
    virtual void grid_heading(bool polar, std::span<const double> points) = 0;
    // One grid row: its label and the receptors of the page's columns.
    virtual void grid_row(double label, std::span<const int> receptors) = 0;

    virtual void cart_heading() = 0;
    virtual std::string cart_entry(int irec) = 0;
    virtual int cart_second_column() const = 0;
    virtual void polar_heading() = 0;
    // Entry of a discrete polar receptor with its origin, distance and direction.
    virtual std::string polar_entry(int irec, std::string_view origin, double dist,
                                    double dir) = 0;
    virtual int polar_second_column() const = 0;
};

// The layout of the tables of one value per receptor (PERIOD/ANNUAL,
// DAYTABLE, design values): nine grid columns, value F13.5, two discrete
// receptors to a line. A table gives its title block and each receptor's
// value; the units line is of output type ITYP from the given unit labels.
class ValueTable : public ReceptorTable {
  public:
    explicit ValueTable(const TextArray<>& units) : units_(units) {}

    int columns() const override { return 9; }
    void units_line() override;
    void grid_heading(bool polar, std::span<const double> points) override;
    void grid_row(double label, std::span<const int> receptors) override;
    void cart_heading() override;
    std::string cart_entry(int irec) override;
    int cart_second_column() const override { return 61; }
    void polar_heading() override;
    std::string polar_entry(int irec, std::string_view origin, double dist, double dir) override;
    int polar_second_column() const override { return 66; }

  protected:
    // The value printed for receptor irec.
    virtual double value(int irec) const = 0;

  private:
    const TextArray<>& units_;
};

// Prints the pages of the table; leaves IREC at NUMREC + 1.
void print_receptor_table(ReceptorTable& t);

}  // namespace korvan::output_detail
