/*
 * Turns a Figure into one flat run of bytes and back. EncodeFigure drives a Writer and
 * DecodeFigure a Reader through the same fields in the same order; the bytes carry no field names,
 * so a change to one side needs the same change to the other. Numbers, lengths and flags take 8
 * bytes each in the machine's own byte order. The Reader shrinks its view as it goes and throws
 * when the bytes run out.
 */
#include "plot/figure_codec.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace kvt {

namespace {

class Writer {
 public:
  void Number(double v) { Raw(&v, sizeof v); }
  void Count(std::uint64_t n) { Raw(&n, sizeof n); }
  void Flag(bool b) { Count(b ? 1 : 0); }
  // The length goes first, so the text may hold any byte: "f (Hz)" takes 8 + 6 bytes.
  void Text(const std::string& s) {
    Count(s.size());
    out_ += s;
  }
  void Numbers(const std::vector<double>& v) {
    Count(v.size());
    for (double d : v) Number(d);
  }
  void Optional(const std::optional<double>& v) {
    // An unset value still writes a 0, so the field takes 16 bytes either way and Reader::Optional
    // can read both parts without a branch.
    Flag(v.has_value());
    Number(v.value_or(0.0));
  }
  std::string Take() { return std::move(out_); }

 private:
  void Raw(const void* p, std::size_t n) { out_.append(static_cast<const char*>(p), n); }
  std::string out_;
};

class Reader {
 public:
  // Keeps only a view: the bytes must outlive the Reader.
  explicit Reader(std::string_view in) : in_(in) {}
  double Number() {
    double v = 0.0;
    Raw(&v, sizeof v);
    return v;
  }
  std::uint64_t Word() {
    std::uint64_t n = 0;
    Raw(&n, sizeof n);
    return n;
  }
  // A length: no more than the bytes left can hold.
  std::uint64_t Count() {
    const std::uint64_t n = Word();
    // An element takes at least one byte, so a larger count cannot be true; refusing it here keeps
    // a broken length from asking resize for a huge allocation.
    if (n > in_.size()) throw std::runtime_error("the figure's bytes are cut short");
    return n;
  }
  bool Flag() { return Word() != 0; }
  std::string Text() {
    const std::uint64_t n = Count();
    std::string s(in_.substr(0, n));
    in_.remove_prefix(n);
    return s;
  }
  std::vector<double> Numbers() {
    std::vector<double> v(Count());
    for (double& d : v) d = Number();
    return v;
  }
  std::optional<double> Optional() {
    const bool has = Flag();
    const double v = Number();
    return has ? std::optional<double>(v) : std::nullopt;
  }
  bool Done() const { return in_.empty(); }

 private:
  void Raw(void* p, std::size_t n) {
    if (in_.size() < n) throw std::runtime_error("the figure's bytes are cut short");
    std::memcpy(p, in_.data(), n);
    in_.remove_prefix(n);
  }
  std::string_view in_;
};

void Put(Writer& w, const FigureAxis& a) {
  w.Text(a.label);
  // Stored as yes or no: a third scale would come back as Linear.
  w.Flag(a.scale == PlotScale::Logarithmic);
  w.Optional(a.low);
  w.Optional(a.high);
  w.Flag(a.includeZero);
}

FigureAxis GetAxis(Reader& r) {
  FigureAxis a;
  a.label = r.Text();
  a.scale = r.Flag() ? PlotScale::Logarithmic : PlotScale::Linear;
  a.low = r.Optional();
  a.high = r.Optional();
  a.includeZero = r.Flag();
  return a;
}

}  // namespace

std::string EncodeFigure(const Figure& figure) {
  Writer w;
  w.Text(figure.title);
  w.Number(figure.width);
  w.Number(figure.height);
  w.Flag(figure.sharedX);
  w.Count(figure.panels.size());
  for (const FigurePanel& p : figure.panels) {
    Put(w, p.x);
    Put(w, p.y);
    w.Number(p.height);
    w.Flag(p.equalAspect);
    w.Optional(p.referenceY);
    w.Flag(p.legend);
    w.Count(p.series.size());
    for (const FigureSeries& s : p.series) {
      w.Text(s.name);
      // Each list has its own length, so x, y and yError of unequal sizes come back as they were.
      w.Numbers(s.x);
      w.Numbers(s.y);
      w.Numbers(s.yError);
      w.Count(s.style.colour);
      w.Count(static_cast<std::uint64_t>(s.style.marker));
      w.Flag(s.style.filled);
      w.Number(s.style.lineWidth);
      w.Flag(s.style.dashed);
    }
  }
  w.Flag(figure.colourScale.has_value());
  if (figure.colourScale) {
    w.Text(figure.colourScale->label);
    w.Number(figure.colourScale->low);
    w.Number(figure.colourScale->high);
    w.Count(figure.colourScale->colours.size());
    for (std::uint32_t c : figure.colourScale->colours) w.Count(c);
  }
  return w.Take();
}

Figure DecodeFigure(std::string_view bytes) {
  Reader r(bytes);
  Figure figure;
  figure.title = r.Text();
  figure.width = r.Number();
  figure.height = r.Number();
  figure.sharedX = r.Flag();
  figure.panels.resize(r.Count());
  for (FigurePanel& p : figure.panels) {
    p.x = GetAxis(r);
    p.y = GetAxis(r);
    p.height = r.Number();
    p.equalAspect = r.Flag();
    p.referenceY = r.Optional();
    p.legend = r.Flag();
    p.series.resize(r.Count());
    for (FigureSeries& s : p.series) {
      s.name = r.Text();
      s.x = r.Numbers();
      s.y = r.Numbers();
      s.yError = r.Numbers();
      // Word rather than Count: a colour is a value, not a length, and 0xFF0000 would fail the
      // check against the bytes left in a shorter input.
      s.style.colour = static_cast<std::uint32_t>(r.Word());
      const std::uint64_t marker = r.Word();
      // Cross is the last marker; a shape added after it must move this bound.
      if (marker > static_cast<std::uint64_t>(MarkerShape::Cross)) throw std::runtime_error("no such marker");
      s.style.marker = static_cast<MarkerShape>(marker);
      s.style.filled = r.Flag();
      s.style.lineWidth = r.Number();
      s.style.dashed = r.Flag();
    }
  }
  if (r.Flag()) {
    ColourScale scale;
    scale.label = r.Text();
    scale.low = r.Number();
    scale.high = r.Number();
    scale.colours.resize(r.Count());
    for (std::uint32_t& c : scale.colours) c = static_cast<std::uint32_t>(r.Word());
    figure.colourScale = scale;
  }
  // Bytes left over point to two sides that disagree about the layout, so the figure is refused
  // although each field could be read.
  if (!r.Done()) throw std::runtime_error("the figure's bytes run on past its end");
  return figure;
}

}  // namespace kvt
