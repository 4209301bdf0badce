#pragma once

// The conversions of a QSO's date, time, frequency and mode into their ADIF forms.
#include "DateToAdif.h"
#include "FreqToBand.h"
#include "LocaleSettings.h"
#include "ModeToAdif.h"
#include "TimeToAdif.h"
