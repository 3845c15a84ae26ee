#pragma once
// A weather section made in code for the tests and benchmarks: setting 4
// holds a value other than the default in every record (the force-grid
// parameters excepted: loading gives current files their defaults), two point
// lights, a spot light, a post-process and two mist parameters; the level has
// two mists, a light texture, two spots and base weather 3, and every
// level-wide record differs from its defaults.
class C2Archive;
class C2WeatherSystem;

// Fills a default-constructed weather system with the values above.
void FillTestWeatherSystem(C2WeatherSystem& weather);
// Writes that section into a storing archive, in the archive's version.
void WriteTestWeatherSection(C2Archive& archive);
