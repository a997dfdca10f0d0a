// Every text a user reads, in one place: the window's boxes, the CLI's stderr and its reports
// speak with these words. The core below app/ reports faults as status values with their figures;
// the functions in app/texts/ turn them into Russian sentences: the mechanics (counted words,
// figures, line labels, quoting) in mechanics.h, and each job's sentences in a file of its own.
// This header includes them all, for the callers that speak for several jobs.
#pragma once

#include "app/texts/check.h"
#include "app/texts/drop.h"
#include "app/texts/extract.h"
#include "app/texts/files.h"
#include "app/texts/list.h"
#include "app/texts/mechanics.h"
#include "app/texts/pack.h"
#include "app/texts/repack.h"
#include "app/texts/tiles.h"
#include "app/texts/window.h"
