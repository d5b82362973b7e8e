#pragma once
// Hands the data-type compatibility check of this layer to the model service's rules, so that
// the grades of ports and the pair tests judge data types as the rest of the program does. Call
// once at start-up (after the object server is initialised); calling again is harmless.
void InitModelServiceRules();
