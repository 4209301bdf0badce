#pragma once

// The conversions of a QSO's date, time, frequency and mode into their ADIF forms.
#include "convert/DateToAdif.h"
#include "convert/FreqToBand.h"
#include "convert/LocaleSettings.h"
#include "convert/ModeToAdif.h"
#include "convert/TimeToAdif.h"
