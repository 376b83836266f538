// Attacks: the streaming onset picker of the microphone input. It decimates device rates that
// are multiples of 48 kHz, analyses a 1024-sample frame every 256 decimated samples, picks note
// attacks by the rules of the instrument's class and reports each one as an onset message with
// the similarity of its spectrum to every click of the sample bank, so that the listening layer
// can tell the player's notes from the metronome's own echo.
// Audio thread: everything is allocated with the object; consume allocates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "analysis/frame_rings.h"
#include "analysis/frame_transform.h"
#include "analysis/instrument.h"
#include "lib/click_bank.h"

namespace veltano::analysis {

inline constexpr size_t kFingerprintBands = 80;
inline constexpr size_t kReferences = kBankSlots;
inline constexpr size_t kOwnClickReference = 50;

// An onset message: its kind (the hosts' shared event numbering, VELTANO_EVENT_ONSET, which a test
// holds it to), then these positions.
inline constexpr double kOnsetKind = 3;
inline constexpr size_t kOnsetTime = 1;  // seconds
inline constexpr size_t kOnsetEnergy = 2;
inline constexpr size_t kOnsetPriorFlux = 3;
inline constexpr size_t kOnsetPeakFlux = 4;
inline constexpr size_t kOnsetMass = 5;  // spectral mass
inline constexpr size_t kOnsetTicket = 6;
inline constexpr size_t kOnsetSimilarity = 7;  // + reference id
inline constexpr size_t kOnsetValues = 58;
static_assert(kOnsetValues == kOnsetSimilarity + kReferences);
using OnsetMessage = std::array<double, kOnsetValues>;
using Fingerprint = std::array<float, kFingerprintBands>;
using Bank = std::span<const float, kBankSamples>;

// Where onsets go: the audio-thread processor in the web module, a collector in the tools.
class OnsetHost {
 public:
  // The listening configuration in force, copied into every message.
  virtual double ticket() const = 0;
  // The message is only valid during the call.
  virtual void post(const OnsetMessage& message) = 0;

 protected:
  ~OnsetHost() = default;
};

class Attacks {
 public:
  // Learns references 0–49 from the bank synthesised at sample_rate; reference 50 stays zero.
  Attacks(Bank bank, double sample_rate);

  // A new listening configuration at audio time `now`: clears all history and holds onsets back
  // for the first 80 ms.
  void reset(Instrument instrument, double now);
  // One block of input whose first sample is at block_time seconds.
  void consume(std::span<const float> block, OnsetHost& host, double block_time);
  // Reference `id` from slot `id` of the bank.
  void learn(Bank bank, size_t id);
  // The user's own click in slot 50 of the bank: learns its reference without disturbing the
  // live input and returns it, so a song can carry it and install it again.
  std::span<const float, kFingerprintBands> prepare(Bank bank);
  // Reference `id` to read or to install.
  std::span<float, kFingerprintBands> reference(size_t id) { return references_[id]; }

  int factor() const { return factor_; }
  double hop_seconds() const { return hop_; }

 private:
  double spectrum(size_t oldest);
  void analyze(double now, OnsetHost& host);
  void pick(int64_t t, double now, OnsetHost& host);
  bool guitar_attack(int64_t k, double onset, double energy, double peak, double prior);
  void signature();
  void report(double onset, double energy, double prior, double peak, double mass, OnsetHost& host);
  void emit(OnsetHost& host);

  double bias() const;
  double refractory() const;
  double mass_share() const;

  // The guitar network's seam: it replaces the spectral path inside phrases once it is built.
  static constexpr bool use_model_ = false;

  FrameTransform transform_;
  double rate_;
  int factor_;
  double hop_;

  std::array<float, kFrameSize> ring_{};
  std::array<float, kFrameSize> saved_ring_{};
  uint64_t total_ = 0;
  int count_ = 0;
  double partial_ = 0;

  Bins real_{};
  Bins imag_{};
  // Log spectra of the newest frame and the two before it, rotated each hop.
  std::array<Bins, 3> spectra_{};
  size_t current_ = 0;
  size_t prev_ = 1;
  size_t older_ = 2;

  FrameRings rings_;
  int64_t tick_ = 0;

  Fingerprint fingerprint_{};
  std::array<Fingerprint, kReferences> references_{};
  OnsetMessage message_{};

  double last_ = 0;
  AttackClass class_{};
  double guitar_peak_ = 0;
  double next_peak_ = 0;
  bool pending_ = false;
  bool hold_ = false;
};

}  // namespace veltano::analysis
