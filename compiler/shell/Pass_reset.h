#pragma once

// Puts everything one pass builds back to its starting value; called with current_pass
// already set to the new pass, before anything of that pass runs.
void reset_pass_state();
