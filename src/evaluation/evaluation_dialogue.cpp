#include "evaluation/evaluation_dialogue.h"

namespace kvt {

void RunEvaluation(ProgramState&, Platform&) {}

}  // namespace kvt
