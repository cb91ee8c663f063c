// Feeds the calibration text readers: the zuv block, the vector text and the
// text form of every kind of constants. The first byte chooses the reader, the
// rest is the text. Each reader either reads a value or throws; nothing else
// is acceptable.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calibration-core/constants/constants_factories.h"
#include "calibration-core/constants/i_constants_serialization.h"
#include "calibration-core/serialization/zuv_text.h"
#include "calibration-core/utilities/serialize_vector.h"

namespace {

using namespace ovra::calibration;
using Constants::makeFunctionalTOF1TemperatureCompensationConstants;
using Constants::makeFunctionalTOF2TemperatureCompensationConstants;

// Freshly made constants of every kind that has a text form.
std::vector<std::function<std::shared_ptr<ICloneable>()>> constantsMakers() {
  const std::vector<double> temperatures = {20.0, 30.0};
  const std::vector<double> factors = {1.0, 1.1};
  return {
      [] { return Constants::makeSharedFunctionalTOF1Constants(300.0, 390625.0, 5e-4); },
      [] { return Constants::makeSharedPhysicalTOFConstants(10000.0, 0.2); },
      [] { return Constants::makeSharedFunctionalTOF2Constants(300.0, 390625.0, 5e-4, 0.0, 0.0); },
      [=] {
        return std::shared_ptr<ICloneable>(
            makeFunctionalTOF1TemperatureCompensationConstants(300.0, 390625.0, 5e-4, temperatures, factors, 1));
      },
      [=] {
        return std::shared_ptr<ICloneable>(makeFunctionalTOF2TemperatureCompensationConstants(
            300.0, 390625.0, 5e-4, 0.0, 0.0, temperatures, factors, 1));
      },
      [] { return Constants::makeSharedFunctionalVantrelConstants(1.0, 2.0, 3.0); },
      [] { return Constants::makeSharedPhysicalVantrelConstants(100.0, 10.0); },
      [] { return Constants::makeSharedFunctionalFTMS04Constants(1.0, 2.0, 0, 0); },
      [] { return Constants::makeSharedFunctionalFTMS1356Constants(1.0, 2.0, 3.0, 1, 0); },
      [] { return Constants::makeSharedPhysicalFTMSConstants(1.0, 2.0, 16); },
  };
}

void readZuv(const std::string& text) {
  std::istringstream stream(text);
  bool useZuv = false;
  deserializeFromStringZUV(stream, useZuv);
}

void readVector(const std::string& text) {
  std::istringstream stream(text);
  std::vector<double> values;
  DeserializeVector(values, stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto makers = constantsMakers();
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t choice = data[0] % (makers.size() + 2);
  try {
    if (choice == 0) {
      readZuv(text);
    } else if (choice == 1) {
      readVector(text);
    } else {
      auto constants = makers[choice - 2]();
      dynamic_cast<ICalibrationDeserializationConstants&>(*constants).Deserialize(text);
    }
  } catch (const std::exception&) {
  }
  return 0;
}
