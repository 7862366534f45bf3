#pragma once
// All records of the system: results, specifications and the error value.
#include "velbrix_core/models/batch_records.hpp"
#include "velbrix_core/models/error.hpp"
#include "velbrix_core/models/media_records.hpp"
#include "velbrix_core/models/messages.hpp"
#include "velbrix_core/models/package_records.hpp"
#include "velbrix_core/models/shape_records.hpp"
#include "velbrix_core/models/slide_records.hpp"
#include "velbrix_core/models/summary_records.hpp"
#include "velbrix_core/models/table_records.hpp"
#include "velbrix_core/models/text_records.hpp"
#include "velbrix_core/models/workbook_records.hpp"
